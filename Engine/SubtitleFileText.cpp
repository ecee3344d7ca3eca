#include "Engine/SubtitleFileText.h"

#include "Engine/EngineException.h"

#include <glog/logging.h>
#include <uchardet.h>

#include <QFile>
#include <QString>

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
    // Not UTF-8 and nothing more certain: Latin-1 decodes every byte.
    if (found.empty() || found == "ASCII" || found == "UTF-8")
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
