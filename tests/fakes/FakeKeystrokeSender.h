#pragma once

#include "platform/KeystrokeSender.h"

#include <QList>

// Records the keys sent, in order; nothing is typed.
class FakeKeystrokeSender : public KeystrokeSender
{
public:
    void Send(QKeyCombination key) override { sent.append(key); }

    QList<QKeyCombination> sent;
};
