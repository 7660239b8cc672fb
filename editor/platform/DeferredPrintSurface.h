/*
 * Stands in for the print system's surface and passes each text, font and page call straight on to
 * it. The print system is reached only through the stored source, so nothing is asked of it until
 * one of these calls is made.
 */
#pragma once

#include "PrintSystem.h"

#include <utility>

// The surface of the print system, which is asked for (and so loaded) only
// when the surface is first used.
class DeferredPrintSurface : public PrintSurface
{
public:
    explicit DeferredPrintSurface(PrintSystemSource system) : m_system(std::move(system)) {}

    void SetDocumentName(const QString &name) override { surface().SetDocumentName(name); }
    void SetFontName(const QString &name) override { surface().SetFontName(name); }
    void SetFontSize(qreal points) override { surface().SetFontSize(points); }
    qreal CurrentX() const override { return surface().CurrentX(); }
    int ScaleWidth() const override { return surface().ScaleWidth(); }
    qreal TextWidth(const QString &text) const override { return surface().TextWidth(text); }
    void Print(const QString &text) override { surface().Print(text); }
    void EndLine() override { surface().EndLine(); }
    void EndDoc() override { surface().EndDoc(); }
    void Abort() override { surface().Abort(); }

private:
    // Asks the source again on every forwarded call, so the surface is fetched at its first use
    // and not when this object is built.
    PrintSurface &surface() const { return m_system().Surface(); }

    PrintSystemSource m_system;
};
