#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <utility>
#include <vector>

namespace quillarc {

// One program of the maker's catalogue as the software page lists it.
struct InfoCatalogueItem {
    QString address;     // display link of the program's page, also its hint
    QString icon;        // picture resource name of its 32 x 32 icon
    QString name;        // shown in bold
    QString description; // one sentence in the current language
};

// What the information pages need from the maker's data in one language. The dialog lives
// below the program object, so the program object hands these in as plain values.
struct InfoMakerPages {
    std::vector<InfoCatalogueItem> software;
    QString ownProgramAddress; // the running program's own page: never listed
    QString softwareOverview;
    QString customSoftwareAddress;
    QString webDesignAddress;
    QString adaptSoftwareAddress;
    QString donationAddress;
};

inline constexpr int kInfoFirstPage = 5000;
inline constexpr int kInfoPageCount = 6;

// Builds and shows the modeless information dialog with its six pages, at most once. The
// window is built on the first ShowDialog, follows every language change and is freed when
// the user closes it.
class InformationDialog : public QObject {
    Q_OBJECT

public:
    explicit InformationDialog(QObject* owner = nullptr);
    ~InformationDialog() override;

    int Language() const { return language_; }
    // Re-texts an open window in place.
    void setLanguage(int language);

    QString ProgID;
    QString ProgYear;
    QString ProgCompilationYear;
    QString ProgVersion;
    QString ProgVersionAsYYMMDD;
    QString ProgURLRef;
    // Links into this site get ProgURLRef appended.
    QString URLSiteName;
    std::vector<int> HelpTexts;
    // Credits shown on the copyright page after the program's own, each a string ID whose %1
    // becomes the given text (a name, which is not translated), followed by the address of the
    // licence it names as a link (none when empty).
    struct Credit {
        int stringId = 0;
        QString argument;
        QString licenceAddress;
    };
    std::vector<Credit> Credits;

    const QStringList& InfoThanks() const { return infoThanks_; }
    void setInfoThanks(const QStringList& lines) { infoThanks_ = lines; }

    // Asked for the header picture of a language whenever the texts are set; a picture left
    // null hides the header strip.
    std::function<void(int language, QImage& picture)> OnFetchHeaderImage;
    // Asked for the maker's catalogue, services and donation page of a language.
    std::function<InfoMakerPages(int language)> OnFetchMakerPages;

    // Shows the dialog at a page 5000 to 5005; any other ID shows the first page.
    void ShowDialog(int pageId);

    // The open window, or null.
    QWidget* window() const { return window_; }

    // The markup of a page in the current language.
    QString pageMarkup(int pageId) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow(int pageId);
    void setTexts();

    int language_ = 0;
    QStringList infoThanks_;
    QPointer<QWidget> window_;
};

} // namespace quillarc
