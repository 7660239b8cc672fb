#pragma once

#include <QKeyCombination>

// Keyboard input made by the program: a key sent now is processed after the
// current event, by whichever window has the focus then, as if typed.
class KeystrokeSender
{
public:
    virtual ~KeystrokeSender() = default;

    virtual void Send(QKeyCombination key) = 0;
};
