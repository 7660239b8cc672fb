#pragma once

#include <QMimeData>
#include <QPointer>

class TextEditModel;

// A stretch of the text area's text handed to other programs, as the
// primary selection, as text dragged away or as a copy on the clipboard.
// The text is read from the area's edit model only when some program asks
// for it, so selecting megabytes costs nothing until they are pasted. Before
// the text changes where the stretch is, the data takes a copy of its
// stretch and lets go of the model.
class TextAreaMimeData : public QMimeData
{
    Q_OBJECT

public:
    TextAreaMimeData(const TextEditModel *model, qsizetype from, qsizetype to);

    // The model the stretch is in, or null once the data holds its own copy.
    const TextEditModel *model() const { return m_model; }
    qsizetype from() const { return m_from; }
    qsizetype to() const { return m_to; }
    void setRange(qsizetype from, qsizetype to);
    // The length of its text, without reading it.
    qsizetype length() const { return m_model ? m_to - m_from : m_text.size(); }
    // Takes a copy of the stretch and lets go of the model.
    void detach();
    // Lets go of the model, keeping `text`, the stretch's copy.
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

    QPointer<const TextEditModel> m_model;
    qsizetype m_from;
    qsizetype m_to;
    QString m_text;
};
