#include "QtKeystrokeSender.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace {

// A key waiting in the event queue.
class QueuedKeystroke : public QEvent
{
public:
    static QEvent::Type type()
    {
        static const auto registered = QEvent::Type(QEvent::registerEventType());
        return registered;
    }

    explicit QueuedKeystroke(QKeyCombination key) : QEvent(type()), key(key) {}

    const QKeyCombination key;
};

} // namespace

QtKeystrokeSender::QtKeystrokeSender(QObject *parent)
    : QObject(parent)
{
}

void QtKeystrokeSender::Send(QKeyCombination key)
{
    QCoreApplication::postEvent(this, new QueuedKeystroke(key));
}

// The focus is looked up only now: the command that sent the key may have
// moved it after sending. With no widget focused the key goes nowhere, as
// typed input would.
void QtKeystrokeSender::customEvent(QEvent *event)
{
    if (event->type() != QueuedKeystroke::type())
        return;
    const QPointer<QWidget> target = QApplication::focusWidget();
    if (!target)
        return;
    const QKeyCombination key = static_cast<QueuedKeystroke *>(event)->key;
    QKeyEvent press(QEvent::KeyPress, key.key(), key.keyboardModifiers());
    QCoreApplication::sendEvent(target, &press);
    // The press may have deleted the widget.
    if (target) {
        QKeyEvent release(QEvent::KeyRelease, key.key(), key.keyboardModifiers());
        QCoreApplication::sendEvent(target, &release);
    }
}
