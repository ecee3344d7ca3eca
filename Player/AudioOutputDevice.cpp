/*
 * Plays an engine's samples through QAudioOutput on a dedicated thread. The public methods run on
 * the caller's thread and pass lambdas to the context object, so the output is created, used and
 * deleted on the audio thread. The sample source is handed over under the device's mutex: Start
 * sets it before the output opens, Stop clears it before the output closes. A failure to open is
 * remembered for the whole process.
 */
#include "Player/AudioOutputDevice.h"

#include <QAudioDeviceInfo>
#include <QAudioOutput>
#include <QIODevice>
#include <QPointer>
#include <QThread>

#include <glog/logging.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>

namespace Tavrin::Player {
namespace {

// Hands the engine's samples to QAudioOutput in pull mode, on the audio thread.
class PullDevice : public QIODevice {
public:
    std::mutex mutex;
    IAudioSampleSource* source = nullptr;
    QAudioOutput* output = nullptr;
    // Starts at 1 so that readData has a divisor before Start sets the rate.
    int bytesPerSecond = 1;

    qint64 readData(char* data, qint64 maxlen) override
    {
        // A request for 1026 bytes is cut to 1026 / 4 * 4 = 1024.
        const qint64 bytes = maxlen / 4 * 4;  // whole stereo 16-bit samples
        // Sound still waiting in the output, in microseconds: at 176400 bytes per second, 17640
        // waiting bytes make 100000.
        int64_t buffered = 0;
        if (output)
            buffered = std::max<int64_t>(0, output->bufferSize() - output->bytesFree()) * 1000000 / bytesPerSecond;
        // Held while the source writes, so once Stop has cleared the pointer no call into the
        // source is still running.
        std::lock_guard lock(mutex);
        if (source)
            source->ReadSamples(data, static_cast<size_t>(bytes), buffered);
        else
            std::memset(data, 0, static_cast<size_t>(bytes));
        return bytes;
    }
    qint64 writeData(const char*, qint64) override { return -1; }
    bool isSequential() const override { return true; }
    // The device stores nothing it could count, so it reports data as ready at all times.
    qint64 bytesAvailable() const override { return 4096 + QIODevice::bytesAvailable(); }
};

// Set once the system's output could not be opened (no sound server): the players of this
// session then play on the system clock without trying again, which would only repeat the
// system's errors for every file opened.
std::atomic<bool> g_soundOutputUnavailable{false};

}  // namespace

struct AudioOutputDevice::Impl {
    QThread thread;
    QObject* context = nullptr;  // lives on the audio thread; queued calls run there
    PullDevice* device = nullptr;
    QAudioOutput* output = nullptr;
    std::atomic<int> volume{100};

    // Runs on the audio thread. The output goes before the device it pulls from is closed; the
    // device object stays for the next Start.
    void CloseOnThread()
    {
        if (output) {
            output->stop();
            delete output;
            output = nullptr;
        }
        if (device) {
            device->output = nullptr;
            device->close();
        }
    }
};

AudioOutputDevice::AudioOutputDevice() : m_impl(MakePropagateConst<Impl>())
{
    m_impl->thread.setObjectName("audio output");
    m_impl->context = new QObject;
    m_impl->device = new PullDevice;
    m_impl->context->moveToThread(&m_impl->thread);
    m_impl->device->moveToThread(&m_impl->thread);
    m_impl->thread.start();
}

AudioOutputDevice::~AudioOutputDevice()
{
    Stop();
    Impl* impl = &*m_impl;
    // Calls queued earlier run before this one, so their raw Impl pointers are done with before
    // Impl goes. Blocking also means the destructor must not run on the audio thread.
    QMetaObject::invokeMethod(
        m_impl->context,
        [impl] {
            impl->CloseOnThread();
            delete impl->device;
            impl->device = nullptr;
        },
        Qt::BlockingQueuedConnection);
    m_impl->context->deleteLater();
    m_impl->thread.quit();
    // A QThread must not be destroyed while it still runs.
    m_impl->thread.wait();
}

bool AudioOutputDevice::Start(const AudioFormat& format, IAudioSampleSource* source)
{
    Stop();
    if (g_soundOutputUnavailable)
        return false;
    QAudioFormat qf;
    qf.setSampleRate(format.sampleRate);
    qf.setChannelCount(format.channels);
    qf.setSampleSize(16);
    qf.setSampleType(QAudioFormat::SignedInt);
    qf.setByteOrder(QAudioFormat::LittleEndian);
    qf.setCodec("audio/pcm");
    const QAudioDeviceInfo info = QAudioDeviceInfo::defaultOutputDevice();
    if (info.isNull()) {
        g_soundOutputUnavailable = true;
        LOG(WARNING) << "No audio output device; the player keeps the system clock";
        return false;
    }
    // Another file may have a rate the device supports, so this case leaves the session flag
    // alone.
    if (!info.isFormatSupported(qf)) {
        LOG(WARNING) << "No audio output device for " << format.sampleRate << " Hz; the picture keeps the system clock";
        return false;
    }
    {
        // Set before the output starts, as starting it may ask for samples at once.
        std::lock_guard lock(m_impl->device->mutex);
        m_impl->device->source = source;
        m_impl->device->bytesPerSecond = format.BytesPerSecond();
    }
    Impl* impl = &*m_impl;
    // Waited for: a device that is listed but cannot be opened (no sound server) must leave the
    // player on the system clock, or its clock would stand still for want of pulled samples.
    bool started = false;
    // Capturing `started` by reference works because the call blocks until the lambda has
    // finished.
    QMetaObject::invokeMethod(
        m_impl->context,
        [impl, qf, info, bps = format.BytesPerSecond(), &started] {
            impl->CloseOnThread();
            impl->output = new QAudioOutput(info, qf);
            impl->output->setBufferSize(bps / 10);  // 100 ms: short enough for a quick pause and seek
            impl->output->setVolume(impl->volume / 100.0);
            impl->device->output = impl->output;
            impl->device->open(QIODevice::ReadOnly);
            impl->output->start(impl->device);
            started = impl->output->error() == QAudio::NoError && impl->output->state() != QAudio::StoppedState;
            if (!started) {
                g_soundOutputUnavailable = true;
                LOG(WARNING) << "The audio output did not start (error " << impl->output->error()
                             << "); the player keeps the system clock and does not try again";
                impl->CloseOnThread();
            }
        },
        Qt::BlockingQueuedConnection);
    if (!started) {
        std::lock_guard lock(m_impl->device->mutex);
        m_impl->device->source = nullptr;
    }
    return started;
}

void AudioOutputDevice::Stop()
{
    {
        std::lock_guard lock(m_impl->device->mutex);
        // A null source marks a stopped device, so a repeated Stop queues nothing.
        if (!m_impl->device->source)
            return;
        m_impl->device->source = nullptr;
    }
    Impl* impl = &*m_impl;
    // Not waited for from another thread; until the close runs, the output gets silence.
    QMetaObject::invokeMethod(m_impl->context, [impl] { impl->CloseOnThread(); });
}

void AudioOutputDevice::SetVolume(int volume)
{
    m_impl->volume = std::clamp(volume, 0, 100);
    Impl* impl = &*m_impl;
    // The stored volume is read when the lambda runs, so the last of several quick calls counts.
    // Without an output, the next Start applies it.
    QMetaObject::invokeMethod(m_impl->context, [impl] {
        if (impl->output)
            impl->output->setVolume(impl->volume / 100.0);
    });
}

int AudioOutputDevice::GetVolume() const { return m_impl->volume; }

bool IsSoundOutputAvailable()
{
    if (g_soundOutputUnavailable)
        return false;
    if (QAudioDeviceInfo::defaultOutputDevice().isNull()) {
        g_soundOutputUnavailable = true;
        LOG(WARNING) << "No audio output device; no sound is played in this session";
        return false;
    }
    return true;
}

std::shared_ptr<AudioOutputDevice> CreateAudioOutputDevice() { return std::make_shared<AudioOutputDevice>(); }

}  // namespace Tavrin::Player
