#pragma once

#include "platform/ShellOpen.h"

#include <QList>
#include <QString>

// Records every open it is asked for and opens nothing.
class FakeShellOpen : public ShellOpen
{
public:
    struct Call
    {
        QWidget *owner;
        QString operation;
        QString file;
        QString parameters;
        QString directory;
        int showCommand;
    };

    void Open(QWidget *owner, const QString &operation, const QString &file,
              const QString &parameters, const QString &directory, int showCommand) override
    {
        calls.append({owner, operation, file, parameters, directory, showCommand});
    }

    QList<Call> calls;
};
