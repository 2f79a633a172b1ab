#include "gui/widgets/ToolkitLanguage.h"

#include "core/language/Languages.h"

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
    QString fallback = identifier.section(QLatin1Char('_'), 0, 0);
    return {identifier.toStdString(), fallback.toStdString()};
}

namespace {

// The conventions the toolkit formats numbers, sizes and dates with for a language: the user's
// own where the system speaks that language (so de_AT or en_GB keep their region), else the
// language's main ones.
QLocale toolkitLocale(const QString& languageName) {
    const QLocale language(languageName);
    const QLocale system = QLocale::system();
    if (system.language() == language.language() && system.script() == language.script())
        return system;
    return language;
}

} // namespace

void applyToolkitLanguage(int languageNumber) {
    // Simplified Chinese is the only language whose translation file names a region.
    const QString name = languageNumber == kLanguageSimplifiedChinese
                             ? QStringLiteral("zh_CN")
                             : QString::fromStdString(LanguageIsoCode(languageNumber, false));
    // Every window built from now on (file dialogs above all) formats in the program's language.
    QLocale::setDefault(toolkitLocale(name));

    static std::unique_ptr<QTranslator> installed;
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    if (languageNumber == kLanguageEnglish)
        return;
    auto translator = std::make_unique<QTranslator>();
    if (translator->load(QStringLiteral("qtbase_") + name,
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator.get());
        installed = std::move(translator);
    }
}

} // namespace quillarc
