#pragma once

#include <QMimeData>
#include <QPointer>

class PlainTextArea;

// A stretch of the text area's text handed to other programs, as the
// primary selection or as text dragged away. The text is read from the area
// only when some program asks for it, so selecting megabytes costs nothing
// until they are pasted. Before the area's text changes, the data takes a
// copy of its stretch and lets go of the area.
class TextAreaMimeData : public QMimeData
{
    Q_OBJECT

public:
    TextAreaMimeData(const PlainTextArea *area, qsizetype from, qsizetype to);

    // The area the stretch is in, or null once the data holds its own copy.
    const PlainTextArea *area() const { return m_area; }
    qsizetype from() const { return m_from; }
    qsizetype to() const { return m_to; }
    void setRange(qsizetype from, qsizetype to);
    // Takes a copy of the stretch and lets go of the area.
    void detach();
    // Before the area's text changes, `removed` units from `from` giving
    // way to `inserted`: a stretch in front of the edit stays, one behind
    // it moves along, and one the edit reaches takes its copy.
    void followEdit(qsizetype from, qsizetype removed, qsizetype inserted);

    QStringList formats() const override;
    bool hasFormat(const QString &mimeType) const override;

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override;

private:
    QString currentText() const;

    QPointer<const PlainTextArea> m_area;
    qsizetype m_from;
    qsizetype m_to;
    QString m_text;
};
