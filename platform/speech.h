// Speaking texts through the workstation's speech engine (espeak-ng). The
// engine runs on one thread of its own; Speak queues and returns at once.
#pragma once

#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

class ISpeech
{
public:
    virtual ~ISpeech() = default;
    // Queues text; language empty speaks with the Mandarin voice (which reads
    // Latin words as English), otherwise with that language's voice ("en").
    // False when the text cannot be queued.
    virtual bool Speak(const QString& text, const QString& language = QString()) = 0;
};

class SpeechError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// espeak-ng behind ISpeech. The engine is one per process: a second instance
// while one exists fails to start.
class EspeakSpeech : public ISpeech
{
public:
    enum class Output {
        Audio,  // the sound device
        Samples // no sound; each utterance reports its sample count (tests)
    };
    // Called on the speech thread after each utterance: text, voice, samples.
    using SampleSink = std::function<void(const QString&, const QString&, int)>;
    // Called on the speech thread when an utterance fails.
    using ErrorSink = std::function<void(const QString&)>;

    static constexpr const char* MandarinVoice = "cmn";

    // Starts the engine on its thread; throws SpeechError when it cannot.
    explicit EspeakSpeech(Output output = Output::Audio, ErrorSink onError = {},
                          SampleSink onSamples = {});
    ~EspeakSpeech() override; // stops after the utterance under way

    bool Speak(const QString& text, const QString& language = QString()) override;
    // Waits until the queue is empty and nothing is being spoken.
    void WaitIdle();

private:
    struct Job
    {
        QString Text;
        QString Voice;
    };
    void Run(std::stop_token stop);

    Output Mode;
    ErrorSink OnError;
    SampleSink OnSamples;
    std::mutex Mutex;
    std::condition_variable_any Wake;
    std::condition_variable_any Idle;
    std::deque<Job> Queue;
    bool Busy = false;
    std::stop_source StopFlag;
    std::jthread Thread;
};
