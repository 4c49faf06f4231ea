/*
 * Builds the modal login dialog and drives it. The constructor lays out the name and password
 * boxes, the remember box, a hint label and three buttons, wires each button to its click handler
 * and registers FormShow through OnShow for TOnShow::First. FormShow refills the boxes from the
 * remembered values and clears Success. btnLoginClick checks that both boxes are filled, hands
 * them to the LoginService member and turns each LoginResult into focus, a message and a hint,
 * accepting the dialog only on success. Enter in the password box is caught by eventFilter and
 * routed through the same login button.
 */
#include "console/loginfrm.h"

#include "console/configdatabasefrm.h"
#include "console/consoleui.h"
#include "console/passwordhash.h"
#include "core/base/globals.h"
#include "core/base/texts.h"
#include "core/ui/ucontrols.h"
#include "core/ui/uedit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

TFrmLogin::TFrmLogin(QWidget* parent) : TbForm(parent)
{
    setObjectName(QStringLiteral("FrmLogin"));
    setWindowTitle(QStringLiteral("系统登陆"));

    auto* nameLabel = new TULabel(QStringLiteral("帐号："), this);
    nameLabel->setObjectName(QStringLiteral("lblOpeName"));
    auto* pwdLabel = new TULabel(QStringLiteral("密码："), this);
    pwdLabel->setObjectName(QStringLiteral("lblOpePwd"));
    edtOpeName = new TUEdit(this);
    edtOpeName->setObjectName(QStringLiteral("edtOpeName"));
    // Uses the same limit the service checks, so a name too long for the operator table cannot be
    // typed here.
    edtOpeName->setMaxLength(MaxOperatorNameLength);
    edtOpePwd = new TUEdit(this);
    edtOpePwd->setObjectName(QStringLiteral("edtOpePwd"));
    edtOpePwd->setEchoMode(QLineEdit::Password);
    // The service treats a longer password as wrong, so the box stops at the same length.
    edtOpePwd->setMaxLength(MaxPasswordLength);
    chkRemeber = new TUCheckBox(QStringLiteral("记住帐号、密码"), this);
    chkRemeber->setObjectName(QStringLiteral("chkRemeber"));
    lblNote = new TULabel(QStringLiteral("『请输入操作员帐号和密码以登录本系统』"), this);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    btnLogin = new TUBitBtn(QStringLiteral("登录"), this);
    btnLogin->setObjectName(QStringLiteral("btnLogin"));
    btnLogin->setDefault(true);
    btnCancel = new TUBitBtn(QStringLiteral("退出"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnConfig = new TUBitBtn(QStringLiteral("配置"), this);
    btnConfig->setObjectName(QStringLiteral("btnConfig"));
    btnConfig->setVisible(false);

    edtOpeName->setALink(edtOpePwd);
    edtOpePwd->setALink(btnLogin);
    // Enter after the password logs in; the name box's Enter only moves on.
    edtOpePwd->installEventFilter(this);

    auto* grid = new QGridLayout;
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(edtOpeName, 0, 1);
    grid->addWidget(pwdLabel, 1, 0);
    grid->addWidget(edtOpePwd, 1, 1);
    grid->addWidget(chkRemeber, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnConfig);
    buttons->addStretch();
    buttons->addWidget(btnLogin);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblNote);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(btnLogin, &QPushButton::clicked, this, &TFrmLogin::btnLoginClick);
    connect(btnCancel, &QPushButton::clicked, this, &TFrmLogin::btnCancelClick);
    connect(btnConfig, &QPushButton::clicked, this, &TFrmLogin::btnConfigClick);

    OnShow(TOnShow::First, [this] { FormShow(); });
    FormCreate();
    // Replaces the plain title set at the start with the translated prefix, a blank and
    // ProgramTitle, once FormCreate has run.
    setWindowTitle(
        GetUserMessage(QStringLiteral("FrmLogin_titleheade"), QStringLiteral("系统登陆-")) +
        QStringLiteral(" ") + ProgramTitle);
}

bool TFrmLogin::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == edtOpePwd && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // The keypad flag is masked so the keypad Enter counts like the main one. Enter with
        // Shift, Ctrl or Alt held goes on to TbForm.
        const auto mods = key->modifiers() & ~Qt::KeypadModifier;
        if (IsEnterKey(key->key()) && mods == Qt::NoModifier) {
            // The focus stays where the login puts it (the password box
            // after a wrong password), not on the button.
            btnLogin->click();
            // Consuming the press keeps the box or the dialog from handling the same Enter again,
            // so one press gives one login attempt.
            return true;
        }
    }
    return TbForm::eventFilter(watched, event);
}

void TFrmLogin::FormShow()
{
    edtOpeName->setText(RememberedOpeName);
    edtOpePwd->setText(RememberedOpePwd);
    // The box is ticked exactly when a name was remembered. A stored password with an empty name
    // leaves it unticked.
    chkRemeber->setChecked(!RememberedOpeName.isEmpty());
    edtOpeName->setFocus();
    // Cleared on each registered show, so Succeeded() reports only a login made through this
    // showing.
    Success = false;
}

void TFrmLogin::ShowHint(const QString& key, const QString& def)
{
    lblNote->setText(GetUserMessage(key, def));
}

void TFrmLogin::btnLoginClick()
{
    const QString name = edtOpeName->text();
    const QString password = edtOpePwd->text();
    // Only the test trims. The untrimmed text goes to the service, which trims it again itself.
    if (name.trimmed().isEmpty()) {
        SayUserMessage(QStringLiteral("FrmLogin_input_id"), QStringLiteral("请输入您的登录帐号"));
        edtOpeName->setFocus();
        return;
    }
    if (password.trimmed().isEmpty()) {
        SayUserMessage(QStringLiteral("FrmLogin_input_password"),
                       QStringLiteral("请输入您的登录密码"));
        edtOpePwd->setFocus();
        return;
    }
    ShowHint(QStringLiteral("FrmLogin_hint_landing"), QStringLiteral("『正在登录系统』..."));
    // Paints the hint now, because Login runs its database work on this thread and no paint event
    // is handled until it returns.
    repaint();

    // The remember flag travels with the login. The service writes or clears the remembered values
    // only after the password has verified.
    switch (Service.Login(name, password, chkRemeber->isChecked())) {
    case LoginResult::Success:
        Success = true;
        // Success is set before accept, so a caller reading Succeeded() after exec() returns sees
        // true.
        accept();
        return;
    case LoginResult::EmptyName:
    case LoginResult::NoOperator:
        edtOpeName->setFocus();
        SayUserMessage(QStringLiteral("FrmLogin_no_id"),
                       QStringLiteral("无此操作员或已删除，请重新输入"));
        ShowHint(QStringLiteral("FrmLogin_hint_input_id"),
                 QStringLiteral("『请输入操作员帐号和密码以登录本系统』"));
        return;
    case LoginResult::EmptyPassword:
    case LoginResult::WrongPassword:
        edtOpePwd->setFocus();
        SayUserMessage(QStringLiteral("FrmLogin_password_err"),
                       QStringLiteral("无此操作员或已删除，请重新输入"));
        ShowHint(QStringLiteral("FrmLogin_hint_input_id"),
                 QStringLiteral("『请输入操作员帐号和密码以登录本系统』"));
        return;
    case LoginResult::DatabaseError:
        // Service.Error() holds the engine's text, which fills the %s of the default message.
        SayUserMessage(QStringLiteral("FrmLogin_db_open_failed"),
                       QStringLiteral("无法打开数据库：%s"), {Service.Error()});
        ShowHint(QStringLiteral("FrmLogin_hint_input_id"),
                 QStringLiteral("『请输入操作员帐号和密码以登录本系统』"));
        return;
    // These two cases leave the logging-in hint and the focus as they were. Only the message box
    // tells the operator.
    case LoginResult::RememberFailed:
        SayUserMessage(QStringLiteral("FrmLogin_remember_failed"),
                       QStringLiteral("无法在注册表中保存登录信息"));
        return;
    case LoginResult::NoRights:
        SayUserMessage(QStringLiteral("FrmLogin_no_power"),
                       QStringLiteral("此操作员还未分配权限，请联系管理员！"));
        return;
    }
}

void TFrmLogin::btnCancelClick()
{
    Success = false;
    // The dialog closes as rejected, and Succeeded() stays false.
    reject();
}

void TFrmLogin::btnConfigClick()
{
    // The settings dialog opens over the login window: hiding a dialog ends
    // its modal loop, which would end the login.
    {
        // Uses the factory given to SetTesterFactory when one was set; otherwise the dialog tests
        // with a DatabaseConnectionTester.
        TFrmConfigDatabase dialog(this, MakeTester ? MakeTester()
                                                   : std::make_unique<DatabaseConnectionTester>());
        dialog.exec();
        // ConnectionString changes only when the dialog reports success, and then to the string it
        // tested.
        if (dialog.Succeeded())
            ConnectionString = dialog.TestedString();
    }
}
