#pragma once

#include "MessageBox.h"

class QWidget;

// The message box as a QMessageBox modal to the given window. The prompt is
// shown as plain text, so a path or search text can never be taken for
// markup, and its CR LF line breaks as line breaks.
class QtMessageBox : public MessageBox
{
public:
    explicit QtMessageBox(QWidget *parent);

    // Styles other than YesNoCancelQuestion and OkWarning show OK only,
    // without an icon.
    int Show(const QString &prompt, int style, const QString &title = QString()) override;

private:
    QWidget *m_parent;
};
