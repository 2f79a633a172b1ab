/*
 * Reads the user's interface language from the system and installs Qt's own translation for a
 * language number. The installed translator lives in a static pointer, so each call can withdraw
 * the one before it.
 */
#include "ToolkitLanguage.h"

#include "Languages.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace quillarc {

SystemLanguage systemLanguage() {
    const QLocale locale = QLocale::system();
    // The first interface language of the user ("de-DE"); the locale's own name otherwise.
    const QStringList preferred = locale.uiLanguages();
    QString identifier = preferred.isEmpty() ? locale.name() : preferred.constFirst();
    identifier.replace(QLatin1Char('-'), QLatin1Char('_'));
    // "de-DE" gives "de_DE" with the fallback "de"; an identifier without a region gives the same
    // text twice.
    QString fallback = identifier.section(QLatin1Char('_'), 0, 0);
    return {identifier.toStdString(), fallback.toStdString()};
}

void applyToolkitLanguage(int languageNumber) {
    static std::unique_ptr<QTranslator> installed;
    if (installed) {
        // Withdrawn before it is destroyed, as the application holds only a plain pointer to it.
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    // Qt's built-in texts are English already.
    if (languageNumber == kLanguageEnglish)
        return;
    // Simplified Chinese is the only language whose translation file names a region.
    const QString name = languageNumber == kLanguageSimplifiedChinese
                             ? QStringLiteral("zh_CN")
                             : QString::fromStdString(LanguageIsoCode(languageNumber, false));
    auto translator = std::make_unique<QTranslator>();
    // If no file can be loaded, the new translator is dropped and Qt's texts stay English.
    if (translator->load(QStringLiteral("qtbase_") + name,
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator.get());
        installed = std::move(translator);
    }
}

} // namespace quillarc
