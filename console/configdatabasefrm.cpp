/*
 * Builds the database settings dialog: three labelled edits, a status label and two buttons, plus
 * a connection tester that falls back to DatabaseConnectionTester when none is passed. The first
 * show fills the edits from the registry and clears the last result. Confirming checks the two
 * required edits, shows a checking message, and hands the typed values to ApplyDatabaseSettings.
 * On success the dialog keeps the tested string and accepts; on failure it stays open with focus
 * back on the server edit.
 */
#include "console/configdatabasefrm.h"

#include "console/consoleui.h"
#include "core/ui/ucontrols.h"
#include "core/ui/uedit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

TFrmConfigDatabase::TFrmConfigDatabase(QWidget* parent, std::unique_ptr<IConnectionTester> tester)
    : TbForm(parent),
      Tester(tester ? std::move(tester) : std::make_unique<DatabaseConnectionTester>())
{
    setObjectName(QStringLiteral("FrmConfigDatabase"));
    setWindowTitle(QStringLiteral("数据库配置"));

    auto* serverLabel = new TULabel(QStringLiteral("服务器名称："), this);
    serverLabel->setObjectName(QStringLiteral("lblServer"));
    auto* loginLabel = new TULabel(QStringLiteral("登录帐号："), this);
    loginLabel->setObjectName(QStringLiteral("lblLogName"));
    auto* pwdLabel = new TULabel(QStringLiteral("登录密码："), this);
    pwdLabel->setObjectName(QStringLiteral("lblLogPwd"));
    edtServer = new TUEdit(this);
    edtServer->setObjectName(QStringLiteral("edtServer"));
    edtLogName = new TUEdit(this);
    edtLogName->setObjectName(QStringLiteral("edtLogName"));
    edtLogPwd = new TUEdit(this);
    edtLogPwd->setObjectName(QStringLiteral("edtLogPwd"));
    // Password echo only hides the text on screen; text() still returns it as typed.
    edtLogPwd->setEchoMode(QLineEdit::Password);
    lblRefresh = new TULabel(QString(), this);
    lblRefresh->setObjectName(QStringLiteral("lblRefresh"));
    btnPost = new TUBitBtn(QStringLiteral("确定"), this);
    btnPost->setObjectName(QStringLiteral("btnPost"));
    btnCancel = new TUBitBtn(QStringLiteral("退出"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    edtServer->setALink(edtLogName);
    edtLogName->setALink(edtLogPwd);
    edtLogPwd->setALink(btnPost);

    auto* grid = new QGridLayout;
    grid->addWidget(serverLabel, 0, 0);
    grid->addWidget(edtServer, 0, 1);
    grid->addWidget(loginLabel, 1, 0);
    grid->addWidget(edtLogName, 1, 1);
    grid->addWidget(pwdLabel, 2, 0);
    grid->addWidget(edtLogPwd, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnPost);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(lblRefresh);
    layout->addLayout(buttons);

    connect(btnPost, &QPushButton::clicked, this, &TFrmConfigDatabase::btnPostClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmConfigDatabase::btnCancelClick);
    // Runs on the first show only; later shows keep whatever the edits and Success then hold.
    OnShow(TOnShow::First, [this] { FormShow(); });
    FormCreate();
}

TFrmConfigDatabase::~TFrmConfigDatabase() = default;

void TFrmConfigDatabase::FormShow()
{
    // The dialog starts with no result, so Succeeded reads false until a test passes.
    Success = false;
    Tested.clear();
    lblRefresh->clear();
    const DatabaseSettings s = ReadDatabaseSettings();
    edtServer->setText(s.Server);
    edtLogName->setText(s.Login);
    edtLogPwd->setText(s.Password);
}

void TFrmConfigDatabase::btnPostClick()
{
    // The form checks the entries itself so it can name and focus the empty one;
    // ApplyDatabaseSettings checks them again.
    if (edtServer->text().trimmed().isEmpty()) {
        SayUserMessage(QStringLiteral("ConfigDatabase_host_empty"),
                       QStringLiteral("服务器名称不能为空，请重新输入！"));
        edtServer->setFocus();
        return;
    }
    if (edtLogName->text().trimmed().isEmpty()) {
        SayUserMessage(QStringLiteral("ConfigDatabase_id_empty"),
                       QStringLiteral("登录帐号不能为空，请重新输入！"));
        edtLogName->setFocus();
        return;
    }
    lblRefresh->setText(GetUserMessage(QStringLiteral("ConfigDatabase_checking"),
                                       QStringLiteral("系统正在效验配置,请稍候.....")));
    // repaint draws the message at once, before the test blocks this thread.
    lblRefresh->repaint();

    const ConfigOutcome outcome =
        ApplyDatabaseSettings({edtServer->text(), edtLogName->text(), edtLogPwd->text()}, *Tester);
    if (outcome.Result == ConfigResult::Succeeded) {
        Success = true;
        Tested = outcome.TestedString;
        SayUserMessage(QStringLiteral("ConfigDatabase_config_ok"),
                       QStringLiteral("数据库服务器配置成功！"));
        accept();
        return;
    }
    // The typed values stay written in the registry after a failure; only the result is reset.
    Success = false;
    SayUserMessage(QStringLiteral("ConfigDatabase_config_failed"),
                   QStringLiteral("数据库服务器配置失败！请重新配置。"));
    edtServer->setFocus();
}

void TFrmConfigDatabase::btnCancelClick()
{
    reject();
}
