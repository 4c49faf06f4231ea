// Every user text of the console has its reference in standard.ini and a
// translation in english.lng, and the forms translate from them.
#include "station_fixture.h"

#include "console/loginfrm.h"
#include "console/opesetfrm.h"
#include "core/base/inifile.h"
#include "core/ui/ucontrols.h"
#include "core/ui/uedit.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTabWidget>

namespace {

QString Source()
{
    // An unset variable gives "/", so the sources are then looked for at the filesystem root.
    return qEnvironmentVariable("HALVEX_SOURCE_DIR") + "/";
}

// Key and Chinese default of each text the console's sources look up.
QList<QPair<QString, QString>> KeysInSources()
{
    QList<QPair<QString, QString>> keys;
    // The pattern matches a quoted identifier key, an optional closing parenthesis, a comma, an
    // optional QStringLiteral( and a quoted default. The default must contain at least one
    // non-ASCII character, so pairs whose second string is all ASCII are never taken as texts.
    const QRegularExpression pair(
        R"re("([A-Za-z]\w*)"\)?,\s*(?:QStringLiteral\()?"([^"]*[^\x00-\x7f][^"]*)")re");
    const QDir dir(Source() + "console");
    for (const QString& name : dir.entryList({"*.cpp"})) {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        for (auto it = pair.globalMatch(text); it.hasNext();) {
            const auto m = it.next();
            // Controls made with their design caption are not looked-up texts.
            // nor are the rights editor's page table rows ({"tsBasic", ...}).
            if (text.mid(qMax(0, m.capturedStart() - 40), 40).contains("Make") ||
                text.mid(m.capturedStart() - 1, 1) == "{")
                continue;
            keys.append({m.captured(1), m.captured(2)});
        }
    }
    return keys;
}

TEST(ConsoleTexts, EveryKeyHasItsReferenceAndATranslation)
{
    const IniFile standard(Source() + "language/standard.ini");
    const IniFile english(Source() + "language/english.lng");
    const auto keys = KeysInSources();
    // A floor on the number of keys, so a scan that finds nothing, such as one with a wrong source
    // directory, cannot pass vacuously.
    ASSERT_GT(keys.size(), 40);
    for (const auto& [key, def] : keys) {
        // The reference default must match standard.ini exactly; the English translation only has
        // to be present.
        EXPECT_EQ(standard.ReadString("UserMessage", key), def) << key.toStdString();
        EXPECT_FALSE(english.ReadString("UserMessage", key).isEmpty()) << key.toStdString();
    }
}

class EnglishStation : public StationTest
{
protected:
    // The language files are copied into the temporary home, standard.ini at its root and
    // english.lng under language/, and the language is set to english before any form is built.
    void SetUp() override
    {
        StationTest::SetUp();
        QDir().mkpath(Home() + "language");
        ASSERT_TRUE(
            QFile::copy(Source() + "language/english.lng", Home() + "language/english.lng"));
        ASSERT_TRUE(QFile::copy(Source() + "language/standard.ini", Home() + "standard.ini"));
        LanguageName = "english";
    }
};

TEST_F(EnglishStation, FormsAndBoxesSpeakTheLanguage)
{
    TFrmLogin login;
    EXPECT_EQ(login.btnLogin->text(), "Log in");
    EXPECT_EQ(login.chkRemeber->text(), "Remember name and password");
    EXPECT_EQ(login.windowTitle(), "System login - Sorbalin");
    login.FormShow();
    login.edtOpeName->setText("nobody");
    login.edtOpePwd->setText("x");
    // Logging in with an unknown name must raise exactly one box, with its text in English.
    login.btnLoginClick();
    EXPECT_EQ(BoxTexts(),
              QStringList{"No such operator, or the operator has been deleted. Please try again"});

    // The rights form is opened with admin logged in, and its tab, group box and column captions
    // are checked in English.
    LogInAs("admin");
    TFrmOpeSet rights;
    EXPECT_EQ(rights.pgcPow->tabText(1), "Transmitter platform");
    EXPECT_EQ(rights.Boxes[39]->text(), "Other settings");
    EXPECT_EQ(rights.lvOpe->ColumnCaption(1), "Real name");
}

} // namespace
