#pragma once

#include "KeystrokeSender.h"

#include <QObject>

// Posts each key to itself and, when the event loop reaches it, presses and
// releases it in the widget that has the focus at that moment.
class QtKeystrokeSender : public QObject, public KeystrokeSender
{
    Q_OBJECT

public:
    explicit QtKeystrokeSender(QObject *parent = nullptr);

    void Send(QKeyCombination key) override;

protected:
    void customEvent(QEvent *event) override;
};
