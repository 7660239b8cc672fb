#pragma once

#include "platform/CommonDialog.h"
#include "platform/PlatformError.h"

#include <QList>
#include <QStringList>

#include <functional>

// Records every Show* call with the properties as they were when it was
// called, and plays the scripted outcomes in order, one per call. A call
// with no outcome left returns at once and changes nothing, like a dialog
// confirmed as it was shown.
class FakeCommonDialog : public CommonDialog
{
public:
    struct Call
    {
        QString action; // "ShowOpen", "ShowSave", "ShowColor", "ShowFont", "ShowPrinter"
        QString FileName;
        int Flags;
        QColor Color;
        QString FontName;
        qreal FontSize;
        bool FontBold;
        bool FontItalic;
    };
    using Outcome = std::function<void(FakeCommonDialog &)>;

    void ShowOpen() override { show(QStringLiteral("ShowOpen")); }
    void ShowSave() override { show(QStringLiteral("ShowSave")); }
    void ShowColor() override { show(QStringLiteral("ShowColor")); }
    void ShowFont() override { show(QStringLiteral("ShowFont")); }
    void ShowPrinter() override { show(QStringLiteral("ShowPrinter")); }

    // The next dialogs' outcomes, in the order of the calls.
    void willDo(Outcome outcome) { outcomes.append(std::move(outcome)); }
    void willChooseFile(const QString &path)
    {
        willDo([path](FakeCommonDialog &d) { d.FileName = path; });
    }
    void willChooseColor(const QColor &color)
    {
        willDo([color](FakeCommonDialog &d) { d.Color = color; });
    }
    void willChooseFont(const QString &name, qreal size, bool bold, bool italic, const QColor &color)
    {
        willDo([=](FakeCommonDialog &d) {
            d.FontName = name;
            d.FontSize = size;
            d.FontBold = bold;
            d.FontItalic = italic;
            d.Color = color;
        });
    }
    void willFail(int code, const QString &description = QStringLiteral("The dialog failed."))
    {
        willDo([=](FakeCommonDialog &) { throw PlatformError{code, description}; });
    }
    void willCancel() { willFail(kDialogCancelled, QStringLiteral("The dialog was cancelled.")); }

    // The actions called, in order.
    QStringList actions() const
    {
        QStringList names;
        for (const Call &call : calls)
            names.append(call.action);
        return names;
    }

    QList<Call> calls;
    QList<Outcome> outcomes;

private:
    void show(const QString &action)
    {
        calls.append({action, FileName, Flags, Color, FontName, FontSize, FontBold, FontItalic});
        if (!outcomes.isEmpty())
            outcomes.takeFirst()(*this);
    }
};
