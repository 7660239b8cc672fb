#pragma once

#include "platform/MessageBox.h"

#include <QList>
#include <QString>

// Records every message and answers with the scripted answers in order,
// then with defaultAnswer. The title is recorded as passed: an omitted title
// stays empty here (the real box shows the application title instead).
class FakeMessageBox : public MessageBox
{
public:
    struct Call
    {
        QString prompt;
        int style;
        QString title;
    };

    int Show(const QString &prompt, int style, const QString &title = QString()) override
    {
        calls.append({prompt, style, title});
        return answers.isEmpty() ? defaultAnswer : answers.takeFirst();
    }

    QList<Call> calls;
    QList<int> answers;
    int defaultAnswer = Ok;
};
