#include "platform/speech.h"

#include "core/base/syserror.h"

#include <espeak-ng/espeak_ng.h>

#include <atomic>
#include <future>
#include <mutex>

namespace {
std::atomic<bool> EngineInUse{false};

// The engine is set up once per process and never torn down: its terminate
// call can hang when it follows the set-up closely (the engine's own helper
// thread misses the stop signal), and the process end frees it anyway. Only
// one EspeakSpeech uses it at a time, so its calls never overlap.
espeak_ng_STATUS InitializeEngineOnce()
{
    static std::mutex mutex;
    static bool done = false;
    static espeak_ng_STATUS status = ENS_OK;
    std::lock_guard lock(mutex);
    if (!done) {
        espeak_ng_InitializePath(nullptr);
        status = espeak_ng_Initialize(nullptr);
        done = true;
    }
    return status;
}

QString StatusText(espeak_ng_STATUS status)
{
    // The engine words an error number as the C library does, in the process
    // locale; its failures go to the daily log, whose lines are English.
    if ((status & ENS_GROUP_MASK) == ENS_GROUP_ERRNO)
        return SystemErrorLogText(int(status));
    char buffer[512] = {};
    espeak_ng_GetStatusCodeMessage(status, buffer, sizeof buffer);
    return QString::fromLocal8Bit(buffer);
}
} // namespace

namespace {
// One utterance as the engine's callback sees it (through user_data).
struct Utterance
{
    int Samples = 0;
    std::stop_token Stop;
};

int SynthCallback(short*, int samples, espeak_EVENT* events)
{
    auto* u = events ? static_cast<Utterance*>(events->user_data) : nullptr;
    if (!u)
        return 0;
    u->Samples += samples > 0 ? samples : 0;
    return u->Stop.stop_requested() ? 1 : 0; // 1 ends the utterance
}
} // namespace

EspeakSpeech::EspeakSpeech(Output output, ErrorSink onError, SampleSink onSamples)
    : Mode(output), OnError(std::move(onError)), OnSamples(std::move(onSamples))
{
    if (EngineInUse.exchange(true))
        throw SpeechError("the speech engine is already in use");
    std::promise<QString> started;
    auto result = started.get_future();
    Thread = std::jthread([this, &started](std::stop_token stop) {
        espeak_ng_STATUS status = InitializeEngineOnce();
        if (status == ENS_OK) {
            const int mode = Mode == Output::Audio
                                 ? (ENOUTPUT_MODE_SYNCHRONOUS | ENOUTPUT_MODE_SPEAK_AUDIO)
                                 : ENOUTPUT_MODE_SYNCHRONOUS;
            status = espeak_ng_InitializeOutput(espeak_ng_OUTPUT_MODE(mode), 0, nullptr);
        }
        if (status == ENS_OK)
            status = espeak_ng_SetVoiceByName(MandarinVoice);
        if (status != ENS_OK) {
            started.set_value(StatusText(status));
            return;
        }
        espeak_SetSynthCallback(&SynthCallback);
        started.set_value(QString());
        Run(stop);
    });
    const QString error = result.get();
    if (!error.isEmpty()) {
        Thread.join();
        EngineInUse = false;
        throw SpeechError(error.toStdString());
    }
}

EspeakSpeech::~EspeakSpeech()
{
    StopFlag.request_stop();
    Thread.request_stop();
    if (Thread.joinable())
        Thread.join();
    EngineInUse = false;
}

bool EspeakSpeech::Speak(const QString& text, const QString& language)
{
    if (text.trimmed().isEmpty())
        return false;
    {
        std::lock_guard lock(Mutex);
        if (StopFlag.stop_requested())
            return false;
        Queue.push_back({text, language.trimmed().isEmpty() ? QString::fromLatin1(MandarinVoice)
                                                            : language.trimmed()});
    }
    Wake.notify_one();
    return true;
}

void EspeakSpeech::WaitIdle()
{
    std::unique_lock lock(Mutex);
    Idle.wait(lock, [this] { return Queue.empty() && !Busy; });
}

void EspeakSpeech::Run(std::stop_token stop)
{
    QString currentVoice = QString::fromLatin1(MandarinVoice);
    while (true) {
        Job job;
        {
            std::unique_lock lock(Mutex);
            if (!Wake.wait(lock, stop, [this] { return !Queue.empty(); }))
                return;
            job = Queue.front();
            Queue.pop_front();
            Busy = true;
        }
        espeak_ng_STATUS status = ENS_OK;
        if (job.Voice != currentVoice) {
            status = espeak_ng_SetVoiceByName(job.Voice.toLatin1().constData());
            if (status == ENS_OK)
                currentVoice = job.Voice;
        }
        Utterance utterance{0, StopFlag.get_token()};
        if (status == ENS_OK) {
            // Plain text only: no markup is interpreted.
            const QByteArray utf8 = job.Text.toUtf8();
            status = espeak_ng_Synthesize(utf8.constData(), size_t(utf8.size()) + 1, 0,
                                          POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, &utterance);
        }
        if (status != ENS_OK && status != ENS_SPEECH_STOPPED && OnError)
            OnError(StatusText(status));
        else if (status == ENS_OK && OnSamples)
            OnSamples(job.Text, job.Voice, utterance.Samples);
        {
            std::lock_guard lock(Mutex);
            Busy = false;
        }
        Idle.notify_all();
    }
}
