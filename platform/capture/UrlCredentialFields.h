#pragma once
// The address of a network camera as three fields: the URL without credentials, the user and
// the password. Credentials typed or pasted into the URL move into their own fields at once.
// A password kept from the current source is never put into a widget: it lives here, and the
// password field stays empty with a note that it is kept until something is typed into it.

#include <QObject>
#include <QString>
#include <string>

class QLineEdit;
class QWidget;

namespace platform {

class UrlCredentialFields final : public QObject {
public:
    // location: the current source's URL with its credentials, or empty.
    UrlCredentialFields(QWidget* parent, const std::string& location);

    QLineEdit* Url() const { return url_; }
    QLineEdit* User() const { return user_; }
    QLineEdit* Password() const { return password_; }

    // The URL with the credentials, as a source takes it. When the fields still say what the
    // starting location said, that location comes back as it was written.
    std::string Location();

private:
    void OnUrlEdited(const QString& text);
    void TakeCredentialsFromUrl();
    void ForgetKeptPassword();

    std::string start_;
    std::string kept_password_;
    QString url_now_;         // the URL field's text as last seen
    QString url_before_now_;  // the text before that
    QLineEdit* url_;
    QLineEdit* user_;
    QLineEdit* password_;
};

}  // namespace platform
