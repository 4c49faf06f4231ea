// The SMS alarm windows: settings, recipients and number rules.
#include "tests/gallery/gallery.h"

#include "core/base/globals.h"
#include "core/db/queries.h"
#include "core/ui/ucontrols.h"
#include "core/ui/uedit.h"
#include "notify/sms/forms/configmessagefrm.h"
#include "notify/sms/forms/configmessageopefrm.h"
#include "notify/sms/forms/configmessageopesearchfrm.h"
#include "notify/sms/forms/configmessagephonefrm.h"

namespace {

// Runs one statement with no parameters and discards the result.
void Exec(const QString& sql)
{
    TQuery query;
    ExcuteQuery(query, SqlStatement(sql), false);
}

// A device with two modules, people on its second module and the rules.
void SmsFixture()
{
    // The operator is set to admin with the manager flag, without first being reset to a default
    // record.
    CurrentOperator.OpeName = QStringLiteral("admin");
    CurrentOperator.IsManager = 1;
    // Every call empties the four tables and rebuilds them. Each SMS shot thus starts from the
    // same rows whatever ran before, and any device rows other shots added are removed.
    Exec(QStringLiteral("delete from m_Module_Alarm"));
    Exec(QStringLiteral("delete from m_Config_Phone"));
    Exec(QStringLiteral("delete from moduleinfo"));
    Exec(QStringLiteral("delete from Devicestation"));
    Exec(QStringLiteral("insert into Devicestation (id, name, model, del) values "
                        "(1, '一号光机', 'OR-860', 0), (2, '前端光发', 'OT-1550', 0)"));
    Exec(QStringLiteral("insert into moduleinfo (StationID, mdINDEX, mdname, mdnamee, tablename) "
                        "values (1, 1, '光接收模块', 'Optical receiver', 'orTable'), "
                        "(1, 2, '电源模块', 'Power supply', 'powerTable')"));
    // All recipients sit on station 1, module 1 (orTable). 张三 appears twice, with states 2 and 5.
    // For 王五 (phone type 1), 12590 + 010 + 57112345 concatenate to exactly his OpePhone.
    Exec(QStringLiteral(
        "insert into m_Module_Alarm (Stationid, Moduleid, TableName, OpeTrueName, OpePhone, "
        "OpeLink, AlarmState, PhoneType, PhoneX1, PhoneX2, PhoneX3) values "
        "(1, 1, 'orTable', '张三', '13812345678', '前端机房', 2, 0, '', '', ''), "
        "(1, 1, 'orTable', '张三', '13812345678', '前端机房', 5, 0, '', '', ''), "
        "(1, 1, 'orTable', '李四', '13987654321', '值班室', 9, 0, '', '', ''), "
        "(1, 1, 'orTable', '王五', '1259001057112345', '分中心', 2, 1, '12590', '010', "
        "'57112345')"));
    // Number rules: type 10 gives length 11, type 20 gives two prefixes with length 0, and type 21
    // gives lengths 7 and 8.
    Exec(QStringLiteral("insert into m_Config_Phone (PhoneType, PhoneLength, PhoneValue) values "
                        "('10', 11, ''), ('20', 0, '12590'), ('20', 0, '012'), ('21', 7, ''), "
                        "('21', 8, '')"));
}

// Identifies module 1 of station 1 by string ids and table name, matching the recipient rows.
TObjAlarmModule FirstModule()
{
    TObjAlarmModule m;
    m.StationId = QStringLiteral("1");
    m.ModuleIndex = QStringLiteral("1");
    m.TableName = QStringLiteral("orTable");
    return m;
}

} // namespace

static GalleryShot shotSettings("sms-settings", [](const GalleryEnv&) {
    SmsFixture();
    auto w = std::make_unique<TFrmConfigMessage>(nullptr, TSmsSettingsHost{});
    // Selects the first device in the combo box and makes the first list row current.
    w->cboDevice->setCurrentIndex(0);
    w->lvDevice->setCurrentItem(w->lvDevice->topLevelItem(0));
    return std::unique_ptr<QWidget>(std::move(w));
});

static GalleryShot shotNew("sms-recipient-new", [](const GalleryEnv&) {
    SmsFixture();
    auto w = std::make_unique<TFrmConfigMessageOpeNew>(nullptr, FirstModule());
    w->edtOpeTrueName->setText(QStringLiteral("赵六"));
    w->edtOpePhone1->setText(QStringLiteral("+8613600001111"));
    return std::unique_ptr<QWidget>(std::move(w));
});

static GalleryShot shotModify("sms-recipient-modify", [](const GalleryEnv&) {
    SmsFixture();
    // The person copies 王五's stored row field for field, including the split phone parts.
    TObjAlarmOpe person;
    person.TrueName = QStringLiteral("王五");
    person.Phone = QStringLiteral("1259001057112345");
    person.Contact = QStringLiteral("分中心");
    person.PhoneType = QStringLiteral("1");
    person.Phone2 = QStringLiteral("12590");
    person.Phone3 = QStringLiteral("010");
    person.Phone4 = QStringLiteral("57112345");
    return std::unique_ptr<QWidget>(
        std::make_unique<TFrmConfigMessageOpeModify>(nullptr, person, FirstModule()));
});

static GalleryShot shotSearch("sms-recipient-search", [](const GalleryEnv&) {
    SmsFixture();
    // The list is static, so it lives on after the lambda returns the form.
    static QList<TObjAlarmOpe> chosen;
    auto w = std::make_unique<TFrmConfigMessageOpeSearch>(nullptr, chosen);
    // The search runs at once, so the form is pictured with results listed.
    w->btnSearchClick();
    return std::unique_ptr<QWidget>(std::move(w));
});

static GalleryShot shotRules("sms-rules", [](const GalleryEnv&) {
    SmsFixture();
    return std::unique_ptr<QWidget>(std::make_unique<TFrmConfigMessagePhone>());
});
