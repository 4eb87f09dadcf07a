#include "platform/capture/UrlCredentialFields.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <algorithm>

#include "platform/video/RedactUrl.h"

namespace platform {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// How many characters one edit put in at once: one for a key typed, more for a paste, a drop
// or a middle-click selection.
qsizetype InsertedLength(const QString& before, const QString& after) {
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype prefix = 0;
    while (prefix < shorter && before[prefix] == after[prefix]) ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
        ++suffix;
    }
    return after.size() - prefix - suffix;
}

}  // namespace

UrlCredentialFields::UrlCredentialFields(QWidget* parent, const std::string& location)
    : QObject(parent), start_(location) {
    const UrlCredentials parts = SplitUrlCredentials(location);
    kept_password_ = parts.password;

    url_ = new QLineEdit(Q(parts.url), parent);
    url_->setObjectName(QStringLiteral("Url"));
    url_->setPlaceholderText(QStringLiteral("rtsp://camera/stream"));
    url_now_ = url_->text();

    user_ = new QLineEdit(Q(parts.user), parent);
    user_->setObjectName(QStringLiteral("User"));

    password_ = new QLineEdit(parent);
    password_->setObjectName(QStringLiteral("Password"));
    password_->setEchoMode(QLineEdit::Password);
    if (!kept_password_.empty()) {
        password_->setPlaceholderText(QCoreApplication::translate("VideoSourceDialog", "Password kept; type to replace it"));
    }

    connect(url_, &QLineEdit::textChanged, this, [this](const QString& text) {
        url_before_now_ = url_now_;
        url_now_ = text;
    });
    connect(url_, &QLineEdit::textEdited, this, &UrlCredentialFields::OnUrlEdited);
    connect(url_, &QLineEdit::editingFinished, this, &UrlCredentialFields::TakeCredentialsFromUrl);
    connect(password_, &QLineEdit::textEdited, this, &UrlCredentialFields::ForgetKeptPassword);
}

void UrlCredentialFields::OnUrlEdited(const QString& text) {
    // Key by key, "user:p@ss@host" would be cut at its first "@"; a whole URL arriving at once
    // is complete and is taken apart before its password stays on screen.
    // Qt tells of the edit before it tells of the change; either way round, the text before
    // the edit is the last one seen that differs from the edited one.
    const QString& before = url_now_ == text ? url_before_now_ : url_now_;
    if (InsertedLength(before, text) > 1) TakeCredentialsFromUrl();
}

void UrlCredentialFields::TakeCredentialsFromUrl() {
    const UrlCredentials parts = SplitUrlCredentials(url_->text().trimmed().toStdString());
    if (!parts.present) return;
    // setText also clears the field's undo history, so undo cannot bring the password back.
    url_->setText(Q(parts.url));
    user_->setText(Q(parts.user));
    // A URL copied from a label carries the mask, not a password: the kept one stays.
    if (!parts.password.empty() && parts.password != kPasswordMask) {
        password_->setText(Q(parts.password));
        ForgetKeptPassword();
    }
}

void UrlCredentialFields::ForgetKeptPassword() {
    kept_password_.clear();
    password_->setPlaceholderText(QString());
}

std::string UrlCredentialFields::Location() {
    TakeCredentialsFromUrl();
    const std::string url = url_->text().trimmed().toStdString();
    // A kept password is the camera's it was typed for: as a password manager binds one to its
    // origin, it goes only where the scheme, host and port are still those it came with.
    const bool kept_fits = UrlOrigin(url) == UrlOrigin(start_);
    const std::string password = !password_->text().isEmpty() ? password_->text().toStdString()
                                 : kept_fits                 ? kept_password_
                                                             : std::string();
    const std::string composed = ComposeUrl(url, user_->text().toStdString(), password);
    const UrlCredentials now = SplitUrlCredentials(composed);
    const UrlCredentials before = SplitUrlCredentials(start_);
    if (now.url == before.url && now.user == before.user && now.password == before.password) return start_;
    return composed;
}

}  // namespace platform
