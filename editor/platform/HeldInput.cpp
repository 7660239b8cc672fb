#include "HeldInput.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

#include <memory>
#include <utility>

namespace {

// The widget whose window on the screen is `window`.
QWidget *WidgetOf(const QWindow *window)
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->windowHandle() == window)
            return widget;
    }
    return nullptr;
}

// The window's entry that the key is a shortcut of, if any.
QAction *ShortcutOf(QWidget *window, const QKeySequence &key)
{
    for (QAction *action : window->findChildren<QAction *>()) {
        if (action->isEnabled() && action->shortcutContext() != Qt::WidgetShortcut
            && action->shortcutContext() != Qt::WidgetWithChildrenShortcut && action->shortcuts().contains(key))
            return action;
    }
    return nullptr;
}

// Delivers what was typed, once it waited, as the window system delivers
// it: to the widget with the focus then, unless a key is a shortcut of the
// window that the widget does not claim.
void DeliverTyped(QEvent &typed, const QPointer<QWidget> &window)
{
    QWidget *target = QApplication::focusWidget();
    if (!target && window)
        target = window->focusWidget() ? window->focusWidget() : window.data();
    if (!target)
        return;
    if (typed.type() == QEvent::KeyPress) {
        const QKeyEvent &key = static_cast<const QKeyEvent &>(typed);
        QKeyEvent claim(QEvent::ShortcutOverride, key.key(), key.modifiers(), key.nativeScanCode(),
                        key.nativeVirtualKey(), key.nativeModifiers(), key.text(), key.isAutoRepeat(), key.count());
        claim.ignore();
        QCoreApplication::sendEvent(target, &claim);
        if (!claim.isAccepted()) {
            if (QAction *action = ShortcutOf(target->window(), QKeySequence(key.keyCombination()))) {
                action->trigger();
                return;
            }
        }
    }
    QCoreApplication::sendEvent(target, &typed);
}

} // namespace

HeldInput::HeldInput(std::function<void()> cancel)
    : m_cancel(std::move(cancel))
{
}

void HeldInput::hold()
{
    if (std::exchange(m_holding, true))
        return;
    qApp->installEventFilter(this);
}

void HeldInput::release()
{
    if (!std::exchange(m_holding, false))
        return;
    qApp->removeEventFilter(this);
    scheduleNext();
}

void HeldInput::later(std::function<void()> step)
{
    if (m_holding)
        m_waiting.push_back(std::move(step));
    else
        step();
}

void HeldInput::scheduleNext()
{
    if (!m_waiting.empty())
        QMetaObject::invokeMethod(this, [this] { carryOutNext(); }, Qt::QueuedConnection);
}

// One step at a time, the next one queued before this one runs: a step that
// opens a dialog lets the keys typed after it reach the dialog, as they
// would have; one that begins a long piece of work holds the rest again.
void HeldInput::carryOutNext()
{
    if (m_holding || m_waiting.empty())
        return;
    const std::function<void()> step = std::move(m_waiting.front());
    m_waiting.pop_front();
    scheduleNext();
    step();
}

// A message box that the work shows takes its input as ever; the progress
// window takes clicks alone.
bool HeldInput::takesInput(const QWindow *window) const
{
    const QWidget *modal = QApplication::activeModalWidget();
    return modal && modal != m_progress && modal->windowHandle() == window;
}

// Input reaches a window first, before its widgets: it is held or refused
// there. Only the shortcut check and the text of an input method go to the
// focus widget directly; while the work runs the widget claims every key,
// so that no shortcut runs.
bool HeldInput::eventFilter(QObject *watched, QEvent *event)
{
    auto *window = qobject_cast<QWindow *>(watched);
    if (!window) {
        const QEvent::Type type = event->type();
        if ((type != QEvent::ShortcutOverride && type != QEvent::InputMethod) || !watched->isWidgetType())
            return false;
        QWidget *widget = static_cast<QWidget *>(watched);
        if (takesInput(widget->window()->windowHandle()))
            return false;
        if (type == QEvent::ShortcutOverride) {
            event->accept();
        } else {
            std::shared_ptr<QEvent> waiting(event->clone());
            QPointer<QWidget> target = widget->window();
            m_waiting.push_back([waiting, target] { DeliverTyped(*waiting, target); });
        }
        return true;
    }
    if (takesInput(window))
        return false;
    const bool progress = m_progress && m_progress->windowHandle() == window;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // Escape anywhere, and the keys that press its Cancel button at the
        // progress window, are the work's.
        auto *key = static_cast<QKeyEvent *>(event);
        const bool pressesCancel = key->key() == Qt::Key_Escape
            || (progress && (key->key() == Qt::Key_Space || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter));
        if (pressesCancel && key->modifiers() == Qt::NoModifier) {
            if (key->type() == QEvent::KeyPress)
                m_cancel();
            return true;
        }
        std::shared_ptr<QEvent> waiting(key->clone());
        // A key typed at the progress window was meant for the window that waits.
        QPointer<QWidget> target = progress ? m_progress->parentWidget() : WidgetOf(window);
        m_waiting.push_back([waiting, target] { DeliverTyped(*waiting, target); });
        return true;
    }
    case QEvent::Close: {
        event->ignore();
        m_cancel();
        if (!progress) {
            QPointer<QWidget> widget = WidgetOf(window);
            m_waiting.push_back([widget] {
                if (widget)
                    widget->close();
            });
        }
        return true;
    }
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        static_cast<QDropEvent *>(event)->ignore();
        return true;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return !progress;
    default:
        return false;
    }
}
