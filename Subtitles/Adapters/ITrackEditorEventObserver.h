#pragma once
// What the subtitle track editor tells about the user's changes to the burnt-in lines.
// GUI thread.
#include <QColor>
#include <QFont>

namespace Tavrin::Converter::Subtitles::Adapters {

// Where burnt-in lines are placed.
enum class SubtitleAlign { FromFile = 0, UpperEdge = 1, Center = 2, LowerEdge = 3, BottomLeft = 4, Bottom = 5, BottomRight = 6 };

// The character sets a subtitle file can be read in; Auto detects it.
enum class SubtitleEncoding { Auto = 0, Utf8, Windows1250, Windows1251, Windows1252, Windows1256, Iso8859_2, Koi8R, Big5, Gb18030, ShiftJis };

// Whether a change came from the user or from loading the item's settings.
enum class ChangeType { User = 0, Loaded = 1 };

class ITrackEditorEventObserver {
public:
    virtual void OnFontChanged(const QFont& font) = 0;
    virtual void OnTextColorChanged(const QColor& color) = 0;
    virtual void OnOutlineColorChanged(const QColor& color) = 0;
    virtual void OnEncodingChanged(SubtitleEncoding encoding) = 0;
    virtual void OnAlignChanged(SubtitleAlign align, ChangeType type) = 0;
    virtual void OnSynchronizeChanged(double seconds) = 0;
    virtual void OnPositionShiftChanged(int shift) = 0;
    virtual ~ITrackEditorEventObserver() = default;
};

}  // namespace Tavrin::Converter::Subtitles::Adapters
