#pragma once

#include <QMimeData>
#include <QPointer>

class PlainTextArea;

// A stretch of the text area's text handed to other programs, as the
// primary selection, as text dragged away or as a copy on the clipboard. The text is read from the area
// only when some program asks for it, so selecting megabytes costs nothing
// until they are pasted. Before the area's text changes where the stretch
// is, the data takes a copy of its stretch and lets go of the area.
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
    // The length of its text, without reading it.
    qsizetype length() const { return m_area ? m_to - m_from : m_text.size(); }
    // Takes a copy of the stretch and lets go of the area.
    void detach();
    // Lets go of the area, keeping `text`, the stretch's copy.
    void keep(QString text);
    // Whether an edit of `removed` units from `from` reaches the stretch,
    // which must then be kept before the text changes.
    bool isReachedBy(qsizetype from, qsizetype removed) const;
    // Once such units gave way to `inserted`: a stretch in front of the edit
    // stays, one behind it moves along.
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
