/*
 * Holds the look and wording of a caption as a plain value record. SettingsT supplies the class
 * id, a Clone that copies the record, and an IsEqualTo that ends in operator==. The setters store
 * what they are given, so the caller keeps the transparency within its range.
 */
#pragma once
// The captions page's description of a caption, kept with its watermark mixer.
// Transparency 0..255, 0 opaque. Text is UTF-8.
#include "Proc/Settings/Settings.h"

#include <QColor>
#include <QFont>

#include <cstdint>
#include <string>

namespace Tavrin::Proc {

class CaptionsSettings : public SettingsT<CaptionsSettings> {
public:
    static constexpr const char* CLASS_ID = "$$CAPTIONS_SETTINGS$$";

    const QColor& GetFillColor() const { return m_fillColor; }
    void SetFillColor(const QColor& color) { m_fillColor = color; }
    const QColor& GetOutlineColor() const { return m_outlineColor; }
    void SetOutlineColor(const QColor& color) { m_outlineColor = color; }
    const QFont& GetFont() const { return m_font; }
    void SetFont(const QFont& font) { m_font = font; }
    const std::string& GetText() const { return m_text; }
    void SetText(const std::string& text) { m_text = text; }
    int32_t GetTransparency() const { return m_transparency; }
    void SetTransparency(int32_t transparency) { m_transparency = transparency; }

    // Only the text decides: a record with its own colours and font but no text counts as changing
    // nothing.
    bool IsEmpty() const override { return m_text.empty(); }
    bool operator==(const CaptionsSettings& o) const;

private:
    QColor m_fillColor{255, 255, 255};
    QColor m_outlineColor{0, 0, 0};
    QFont m_font;
    std::string m_text;
    int32_t m_transparency = 0;
};

}  // namespace Tavrin::Proc
