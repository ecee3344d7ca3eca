// Short subtitle files with the character set left to the engine ("Auto"): each line is read
// back the way the subtitles filter reads it (the demuxer, then the decoder told the character
// set found), and must be the text that was written.
#include "Engine/Details/AvHelpers.h"
#include "Engine/SubtitleFileText.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTextCodec>

using namespace Tavrin::Engine;

namespace {

// The text of the first line of the file, as the subtitles filter gets it: UTF-8 after the
// decoder's conversion from `charset` (none when empty). Empty when it cannot be read.
std::string FirstLine(const QString& path, const std::string& charset)
{
    AVFormatContext* raw = nullptr;
    if (avformat_open_input(&raw, path.toUtf8().constData(), nullptr, nullptr) < 0)
        return {};
    Details::InputContextPtr input(raw);
    if (avformat_find_stream_info(input.get(), nullptr) < 0)
        return {};
    const int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_SUBTITLE, -1, -1, nullptr, 0);
    if (index < 0)
        return {};
    const AVCodec* codec = avcodec_find_decoder(input->streams[index]->codecpar->codec_id);
    Details::CodecContextPtr dec(avcodec_alloc_context3(codec));
    if (!dec || avcodec_parameters_to_context(dec.get(), input->streams[index]->codecpar) < 0)
        return {};
    dec->pkt_timebase = input->streams[index]->time_base;
    Details::Dictionary options;
    if (!charset.empty())
        options.Set("sub_charenc", charset.c_str());
    if (avcodec_open2(dec.get(), codec, options.Address()) < 0)
        return {};
    Details::PacketPtr packet = Details::MakePacket();
    while (av_read_frame(input.get(), packet.get()) >= 0) {
        if (packet->stream_index != index) {
            av_packet_unref(packet.get());
            continue;
        }
        Details::Subtitle sub;
        int got = 0;
        const int err = avcodec_decode_subtitle2(dec.get(), sub.Get(), &got, packet.get());
        av_packet_unref(packet.get());
        if (err < 0 || !got || sub.Get()->num_rects == 0 || !sub.Get()->rects[0]->ass)
            continue;
        // "ReadOrder,Layer,Style,Name,MarginL,MarginR,MarginV,Effect,Text"
        std::string line = sub.Get()->rects[0]->ass;
        size_t from = 0;
        for (int commas = 0; commas < 8; ++commas) {
            const size_t at = line.find(',', from);
            if (at == std::string::npos)
                return {};
            from = at + 1;
        }
        line = line.substr(from);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        return line;
    }
    return {};
}

struct CharsetRow {
    const char* name;
    const char* codec;  // how the file is written, as Qt names it
    const char* text;   // the one line, as UTF-8
    bool byteOrderMark = false;
    bool crlf = false;
};

void PrintTo(const CharsetRow& row, std::ostream* os) { *os << row.name; }

class SubtitleCharset : public testing::TestWithParam<CharsetRow> {
protected:
    QString Write(const CharsetRow& row)
    {
        const QString nl = row.crlf ? "\r\n" : "\n";
        const QString srt = "1" + nl + "00:00:00,000 --> 00:00:02,000" + nl + QString::fromUtf8(row.text) + nl + nl;
        QTextCodec* codec = QTextCodec::codecForName(row.codec);
        EXPECT_TRUE(codec) << row.codec;
        QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
        QByteArray bytes = codec ? codec->fromUnicode(srt.constData(), srt.size(), &state) : QByteArray();
        EXPECT_EQ(state.invalidChars, 0) << "the line cannot be written in " << row.codec;
        if (row.byteOrderMark) {
            const QByteArray name(row.codec);
            bytes.prepend(name == "UTF-8" ? "\xEF\xBB\xBF" : name == "UTF-16LE" ? "\xFF\xFE" : "\xFE\xFF");
        }
        const QString path = QDir(m_dir.path()).filePath("lines.srt");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QTemporaryDir m_dir;
};

TEST_P(SubtitleCharset, IsReadAsTheTextWritten)
{
    const CharsetRow& row = GetParam();
    const QString path = Write(row);
    const std::string charset = SubtitleFileCharset(path.toStdString());
    EXPECT_EQ(FirstLine(path, charset), row.text) << "read as \"" << charset << "\"";
}

// The first Latin-1 lines are ones the detector takes for a Central European code page of DOS
// or of the old Mac OS.
INSTANTIATE_TEST_SUITE_P(
    ShortFiles, SubtitleCharset,
    testing::Values(CharsetRow{"Latin1ReadAsDosByTheDetector", "ISO-8859-1", "Naïve, elle a dit ça."},
                    CharsetRow{"Latin1ReadAsMacByTheDetector", "ISO-8859-1", "Le château de Noël."},
                    CharsetRow{"Latin1WithWindowsLineEnds", "ISO-8859-1", "Naïve, elle a dit ça.", false, true},
                    CharsetRow{"Latin1French", "ISO-8859-1", "Été à Noël: ça coûte cher, señor!"},
                    CharsetRow{"Latin1Spanish", "ISO-8859-1", "¿Qué pasó? ¡Mañana será otro día, niño!"},
                    CharsetRow{"Latin1German", "ISO-8859-1", "Größe: Übermäßig schön, für Käse!"},
                    CharsetRow{"Windows1252Quotes", "windows-1252", "«Œuvre» – n’est-ce pas “vrai”? 5 €…"},
                    CharsetRow{"Windows1252Latin1Letters", "windows-1252", "Garçon, un café crème “bien chaud”!"},
                    CharsetRow{"Utf8", "UTF-8", "Été à Noël: ça coûte cher, señor!"},
                    CharsetRow{"Utf8WithByteOrderMark", "UTF-8", "Été à Noël: ça coûte cher, señor!", true},
                    CharsetRow{"Utf16LittleEndian", "UTF-16LE", "- Noël: ça coûte cher, señor!", true},
                    CharsetRow{"Utf16BigEndian", "UTF-16BE", "- Привет, как дела? Всё хорошо!", true},
                    CharsetRow{"Windows1251", "windows-1251", "Привет, как дела? Всё хорошо, спасибо."},
                    CharsetRow{"Iso8859_2", "ISO-8859-2", "Příliš žluťoučký kůň úpěl ďábelské ódy."}),
    [](const testing::TestParamInfo<CharsetRow>& p) { return p.param.name; });

// A real DOS-era file in a Cyrillic code page stays in it: its bytes are no Western text.
TEST(SubtitleCharsetOfDosFiles, ACyrillicDosFileKeepsItsCodePage)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath("lines.srt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QString srt = QString::fromUtf8("1\n00:00:00,000 --> 00:00:02,000\nпривет, как дела? всё хорошо, спасибо.\n\n");
    QTextCodec* codec = QTextCodec::codecForName("IBM866");
    ASSERT_TRUE(codec);
    file.write(codec->fromUnicode(srt));
    file.close();
    const std::string charset = SubtitleFileCharset(path.toStdString());
    EXPECT_EQ(FirstLine(path, charset), "привет, как дела? всё хорошо, спасибо.") << "read as \"" << charset << "\"";
}

}  // namespace
