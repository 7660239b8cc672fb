#pragma once

#include <QString>

// Modal message box. Styles and answers are the codes the procedures pass
// and test.
class MessageBox
{
public:
    enum Style { OkOnly = 0, YesNoCancelQuestion = 35, YesNoQuestion = 36, OkWarning = 48 };
    enum Answer { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

    virtual ~MessageBox() = default;
    // Without a title the box is titled with the application title.
    virtual int Show(const QString &prompt, int style, const QString &title = QString()) = 0;
};

inline const QString kApplicationTitle = QStringLiteral("Fernmoss");
