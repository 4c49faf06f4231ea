/*
 * Tests the text-to-speech engine with its sample output and the recording fake. The first test
 * speaks Chinese text with the default voice, English text with "en" and a blank text, then waits
 * for the engine before checking what the callbacks received. The second test checks that a second
 * engine cannot be built while one exists and that an unknown voice is reported through the error
 * callback. The fake test checks that a failing fake returns false and records nothing.
 */
#include "platform/speech.h"
#include "platform/speechfake.h"

#include <gtest/gtest.h>

#include <mutex>

namespace {

// The arguments of one sample callback, kept so they can be checked after WaitIdle.
struct Heard
{
    QString Text;
    QString Voice;
    int Samples = 0;
};

TEST(EspeakSpeech, SpeaksMandarinByDefaultAndEnglishWhenAsked)
{
    // Both callbacks and the final checks take m, so the lists are never read while a callback is
    // appending to them.
    std::mutex m;
    QList<Heard> heard;
    QStringList errors;
    EspeakSpeech speech(
        EspeakSpeech::Output::Samples,
        [&](const QString& e) {
            std::lock_guard lock(m);
            errors << e;
        },
        [&](const QString& text, const QString& voice, int samples) {
            std::lock_guard lock(m);
            heard.append({text, voice, samples});
        });
    EXPECT_TRUE(speech.Speak("设备'机房一'断开连接"));
    EXPECT_TRUE(speech.Speak("Device 'one' disconnect", "en"));
    EXPECT_FALSE(speech.Speak("   ")); // nothing to say
    // What the callbacks delivered is read only after WaitIdle returns.
    speech.WaitIdle();

    std::lock_guard lock(m);
    EXPECT_TRUE(errors.isEmpty()) << errors.join("; ").toStdString();
    ASSERT_EQ(heard.size(), 2);
    EXPECT_EQ(heard[0].Voice, "cmn");
    // More than 1000 samples shows that real audio was produced for the text, not an empty buffer.
    EXPECT_GT(heard[0].Samples, 1000);
    EXPECT_EQ(heard[1].Voice, "en");
    EXPECT_GT(heard[1].Samples, 1000);
}

TEST(EspeakSpeech, OneEngineAtATimeAndBadVoicesReported)
{
    QStringList errors;
    {
        EspeakSpeech speech(EspeakSpeech::Output::Samples, [&](const QString& e) { errors << e; });
        // The first engine is still alive here, so building a second one must throw SpeechError.
        EXPECT_THROW(EspeakSpeech second(EspeakSpeech::Output::Samples), SpeechError);
        speech.Speak("text", "no-such-voice");
        speech.WaitIdle();
    }
    // This is checked after the scope has ended, so the engine is gone: the bad voice must have
    // been reported exactly once.
    EXPECT_EQ(errors.size(), 1);
    // This construction must not throw, because the engine destroyed above no longer holds the one
    // allowed slot.
    EspeakSpeech again(EspeakSpeech::Output::Samples); // free again once the first is gone
}

TEST(RecordingSpeech, RecordsOrFails)
{
    RecordingSpeech fake;
    fake.Speak("a");
    fake.Speak("b", "en");
    fake.SetFailing(true);
    // While failing, Speak returns false and the utterance is not recorded, which is why only "a"
    // and "b" are counted below.
    EXPECT_FALSE(fake.Speak("c"));
    const auto said = fake.Utterances();
    ASSERT_EQ(said.size(), 2);
    EXPECT_EQ(said[1].Language, "en");
}

} // namespace
