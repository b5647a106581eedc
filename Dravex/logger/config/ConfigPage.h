#pragma once
// The contract of a page of the configuration sheet: load its controls from
// the image, validate, commit (its OK: validate, then write its fields into
// the image), read its section of the settings file into the image and write
// it back. A page reaches the image and the session through its sheet.

#include "ConfigSettings.h"

#include <QString>
#include <QWidget>

#include <optional>
#include <string>
#include <vector>

class CConfigSheet;
class CLoggerSession;
class LoggerText;
class QLineEdit;
struct ConfigImage;

// A password field of a page, its item, and its name as the user knows it.
struct PasswordField {
    int item;
    QLineEdit* edit;
    QString label;
};

class CConfigPage : public QWidget {
public:
    CConfigPage(CConfigSheet& sheet, int templateId, const QString& title);

    int TemplateId() const { return m_TemplateId; }
    const QString& Title() const { return m_Title; }

    virtual void LoadFromImage() {}
    virtual bool Validate() { return true; }
    // Validate, then write the page's fields into the image.
    virtual bool OnOK() { return Validate(); }

    // The page's section of the settings file, when it keeps one.
    virtual std::optional<ConfigSection> Section() const { return std::nullopt; }
    // Title of the box when writing the section fails.
    virtual QString WriteErrorTitle() const { return QString(); }

    // The page becomes the sheet's current page, and is left (false keeps it).
    virtual void OnSetActive() { LoadFromImage(); }
    virtual bool OnKillActive();

    // WM_CONFIG_REFRESH_ENABLES: the link flags may have changed.
    virtual void RefreshEnables() {}

    // The fields of the password items the page shows.
    virtual std::vector<PasswordField> PasswordFields() const { return {}; }

protected:
    ConfigImage& Image();
    CLoggerSession& Session();
    CConfigSheet& Sheet() { return m_Sheet; }
    // Stores a text item's text into the image; a text cut to what the item
    // carries is told, naming the field.
    void StoreText(int item, const LoggerText& text, const QString& field);

private:
    CConfigSheet& m_Sheet;
    int m_TemplateId;
    QString m_Title;
};

