#pragma once

#include "PlatformError.h"

#include <new>
#include <utility>

// Runs the steps of a procedure that talks to files or standard dialogs: a
// step that fails is abandoned, the failure is remembered, and the procedure
// goes on with its next step. Afterwards lastError() tells whether any step
// failed; a step that succeeds later does not clear it. A step that runs out
// of memory fails like any other, with kOutOfMemory.
class StepGuard
{
public:
    template<typename Step>
    void run(Step &&step)
    {
        try {
            std::forward<Step>(step)();
        } catch (const PlatformError &error) {
            m_last = error;
        } catch (const std::bad_alloc &) {
            m_last = PlatformError{kOutOfMemory, QStringLiteral("There is not enough memory.")};
        }
    }

    int lastError() const { return m_last.code; }
    const QString &lastDescription() const { return m_last.description; }
    bool failed() const { return m_last.code != 0; }

private:
    PlatformError m_last;
};
