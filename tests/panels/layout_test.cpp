// The panels laid out at the sizes their designs give, in Chinese and in
// English: every shown value edit keeps a whole text line and lies inside
// what holds it, the second-vendor panel fits its 712 pixels, and the group
// view's headers show their whole captions.
#include "panels/group/wreathnetfme.h"
#include "panels/oa/oapanel.h"
#include "panels/vandrel/vandrelpanel.h"
#include "tests/panels/closed/closedfixture.h"

#include <QApplication>
#include <QLabel>
#include <QRegularExpression>

namespace {

// Each shown edit inside root that is lower than a text line or reaches
// out of a widget that holds it, by name.
QStringList CutEdits(QWidget* root)
{
    QStringList cut;
    for (QLineEdit* e : root->findChildren<QLineEdit*>()) {
        if (!e->isVisibleTo(root))
            continue;
        bool inside = e->height() >= e->minimumSizeHint().height();
        QRect r = e->geometry();
        for (QWidget* w = e->parentWidget(); inside && w; w = w->parentWidget()) {
            inside = w->rect().contains(r);
            if (w == root)
                break;
            r.translate(w->pos());
        }
        if (!inside)
            cut << e->objectName();
    }
    return cut;
}

void Settle(QWidget& w)
{
    w.show();
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// The devices are served by the fixture's agent on loopback: the platform's
// module table writes its thresholds while it fills.
class PanelLayout : public ClosedPanelTest, public ::testing::WithParamInterface<const char*>
{
protected:
    void SetUp() override
    {
        ClosedPanelTest::SetUp();
        CopyShippedLanguage();
        LanguageName = QString::fromLatin1(GetParam());
    }
    void TearDown() override
    {
        LanguageName.clear();
        ClosedPanelTest::TearDown();
    }
};

TEST_P(PanelLayout, AmplifierEditsKeepATextLine)
{
    // Both ports, the temperature, two pumps and both supplies shown.
    const TMainNode node = AgentDevice(11, "KQB-7340");
    for (const char* tail : {"11.2.0", "11.3.0", "11.9.0", "11.10.0"})
        AddThreshold(node, tail, 220, 210, -30, -50, 0);
    AddThreshold(node, "3.3.2.2.1.12.1", 650, 550, 0, -100, -99);
    for (const char* tail : {"11.4.1.2.1", "11.4.1.2.2", "11.4.1.3.1", "11.4.1.3.2", "11.4.1.4.1",
                             "11.4.1.4.2", "11.7.1.2.1", "11.7.1.2.2"})
        AddThreshold(node, tail, 5000, 4000, -4000, -5000);
    TFmeOa panel;
    panel.TranslateFrame();
    panel.resize(705, 561);
    panel.SetNode(node);
    panel.DeliverPoll(Poll(node, "oa",
                           {QStringList{"1,3120,45,250", "3,2980,41,252"},
                            QStringList{"51,900,+5V", "-51,900,-5V"},
                            QStringList{"175", "30", "298"}, QStringList{"185", "25"}}));
    Settle(panel);
    ASSERT_TRUE(panel.edt_v1->isVisibleTo(&panel));
    ASSERT_TRUE(panel.edt_output2->isVisibleTo(&panel));
    EXPECT_EQ(CutEdits(&panel), QStringList());
    EXPECT_EQ(panel.width(), 705);
}

TEST_P(PanelLayout, SecondVendorPanelFitsItsWidth)
{
    TbFm_sarvoemot panel;
    panel.TranslateFrame();
    EXPECT_LE(panel.minimumSizeHint().width(), 712);
    panel.resize(712, 627);
    Settle(panel);
    EXPECT_EQ(panel.width(), 712);
    EXPECT_EQ(CutEdits(&panel), QStringList());
}

TEST_P(PanelLayout, GroupHeadersShowTheirWholeCaptions)
{
    TFmeWreathNetDor list(nullptr);
    Settle(list);
    const QList<QLabel*> headers = list.findChildren<QLabel*>();
    ASSERT_GT(headers.size(), 10);
    for (QLabel* h : headers) {
        SCOPED_TRACE(h->objectName().toStdString());
        // A word-wrapped caption breaks between words only.
        const QRect room = h->contentsRect();
        for (const QString& word : h->text().split(QRegularExpression(QStringLiteral("\\s+"))))
            EXPECT_LE(h->fontMetrics().horizontalAdvance(word), room.width()) << word.toStdString();
        EXPECT_LE(h->heightForWidth(h->width()), h->height()) << h->text().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, PanelLayout, ::testing::Values("", "english"),
                         [](const auto& info) {
                             return std::string(*info.param ? "English" : "Chinese");
                         });

} // namespace
