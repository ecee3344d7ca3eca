#include "Engine/SubtitleFileText.h"

#include "Engine/EngineException.h"

#include <glog/logging.h>
#include <uchardet.h>

#include <QFile>
#include <QString>

#include <algorithm>
#include <memory>

namespace Tavrin::Engine {
namespace {

// Subtitle files are small; this much text tells the character set.
constexpr qint64 kDetectedBytes = 1 << 20;

struct CharsetDetectorDeleter {
    void operator()(uchardet_t d) const { uchardet_delete(d); }
};

bool StartsWithByteOrderMark(const QByteArray& text)
{
    return text.startsWith("\xEF\xBB\xBF") || text.startsWith("\xFF\xFE") || text.startsWith("\xFE\xFF");
}

// Valid UTF-8 throughout; a sequence cut off by the end of what was read counts as valid.
bool IsUtf8(const QByteArray& text, bool whole)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.constData());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        int follow = 0;
        if (c < 0x80)
            follow = 0;
        else if (c >= 0xC2 && c <= 0xDF)
            follow = 1;
        else if (c >= 0xE0 && c <= 0xEF)
            follow = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            follow = 3;
        else
            return false;
        if (i + follow >= n && follow > 0)
            return !whole;
        for (int k = 1; k <= follow; ++k)
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
        i += 1 + follow;
    }
    return true;
}

// The characters of Windows-1252's bytes 0x80..0x9F; 0 where the code page has none.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Marks that sit inside a word in Western text: the typographic apostrophe, the middle dot of "l·l".
bool JoinsWords(char16_t c) { return c == 0x2019 || c == 0x00B7; }

// Whether the bytes read as Windows-1252 are text: every byte defined, no control codes but
// line ends and tabs, and no sign standing inside a word, as a byte of a letter of another code
// page does there ("P\xFD\xA1li\xE7" is Czech in a DOS code page, read "Pý¡liç").
bool IsWindows1252Text(const QByteArray& text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.constData());
    const qsizetype n = text.size();
    auto decoded = [&](qsizetype i) -> char16_t { return p[i] >= 0x80 && p[i] < 0xA0 ? kWindows1252High[p[i] - 0x80] : p[i]; };
    auto letter = [&](qsizetype i) { return i >= 0 && i < n && QChar(decoded(i)).isLetter(); };
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char b = p[i];
        if ((b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f') || b == 0x7F)
            return false;
        if (b < 0x80)
            continue;
        const char16_t c = decoded(i);
        if (c == 0)
            return false;
        if (!QChar(c).isLetter() && !JoinsWords(c) && letter(i - 1) && letter(i + 1))
            return false;
    }
    return true;
}

// The code pages of DOS and of the old Mac OS that the detector gives short Western lines
// now and then; no subtitle file of today is written in them.
bool IsOemCodePage(const std::string& name)
{
    return name.rfind("IBM", 0) == 0 || name.rfind("CP4", 0) == 0 || name.rfind("CP7", 0) == 0 || name.rfind("CP8", 0) == 0
        || name == "MAC-CENTRALEUROPE";
}

}  // namespace

std::string SubtitleFileCharset(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = file.read(kDetectedBytes);
    const bool whole = file.atEnd();
    if (text.isEmpty() || StartsWithByteOrderMark(text) || text.contains('\0') || IsUtf8(text, whole))
        return {};
    std::unique_ptr<std::remove_pointer_t<uchardet_t>, CharsetDetectorDeleter> detector(uchardet_new());
    if (!detector)
        throw std::bad_alloc();
    std::string found;
    if (uchardet_handle_data(detector.get(), text.constData(), static_cast<size_t>(text.size())) == 0) {
        uchardet_data_end(detector.get());
        if (const char* name = uchardet_get_charset(detector.get()))
            found = name;
    }
    // Not UTF-8 and nothing more certain, an old OEM code page, or Latin-1 with bytes it has
    // only control codes for: Western text where the bytes read as such, else Latin-1, which
    // decodes every byte.
    const bool unsure = found.empty() || found == "ASCII" || found == "UTF-8";
    const bool latin1WithControls =
        found == "ISO-8859-1" && std::any_of(text.cbegin(), text.cend(), [](char c) { return (static_cast<unsigned char>(c) & 0xE0) == 0x80; });
    if ((unsure || IsOemCodePage(found) || latin1WithControls) && IsWindows1252Text(text))
        found = "WINDOWS-1252";
    else if (unsure)
        found = "ISO-8859-1";
    VLOG(1) << "Subtitles in \"" << path << "\" read as " << found;
    return found;
}

void CheckSubtitleFiles(const std::vector<VideoStep>& steps)
{
    for (const auto& step : steps) {
        const auto* s = std::get_if<SubtitleStep>(&step);
        if (!s || s->file.empty())
            continue;
        QFile file(QString::fromStdString(s->file));
        std::string problem;
        if (!file.open(QIODevice::ReadOnly))
            problem = "cannot be read: " + file.errorString().toStdString();
        else if (file.read(1).isEmpty())
            problem = "is empty";
        if (!problem.empty())
            BOOST_THROW_EXCEPTION(EngineException() << ErrorDescription("the subtitle file \"" + s->file + "\" " + problem)
                                                    << ErrorCode(Proc::SOURCE_FILE_IO_ERROR) << FailedFile(s->file)
                                                    << ErrorCallStack(Core::StackDebugInfo::Descr()));
    }
}

}  // namespace Tavrin::Engine
