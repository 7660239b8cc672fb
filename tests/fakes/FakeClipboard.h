#pragma once

#include "platform/Clipboard.h"
#include "platform/PlatformError.h"

// The data a clipboard holds; while `held` it refuses every set, as a
// clipboard that another program keeps open does.
class FakeClipboard : public Clipboard
{
public:
    const QMimeData *GetData() const override { return data.get(); }
    void SetData(std::unique_ptr<QMimeData> value) override
    {
        if (held)
            throw PlatformError{521, QStringLiteral("The clipboard is in use by another program.")};
        data = std::move(value);
    }

    // The plain text held, "" when none.
    QString text() const { return data ? data->text() : QString(); }
    // A text put there by another program.
    void setText(const QString &value)
    {
        data = std::make_unique<QMimeData>();
        data->setText(value);
    }

    std::unique_ptr<QMimeData> data;
    bool held = false;
};
