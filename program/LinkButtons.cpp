/*
 * Reads each link setting once and keeps it only when linkAddress accepts it. Each button then
 * gets its visibility and a click handler that opens the address through the desktop.
 */
#include "program/LinkButtons.h"

#include "app/AppContext.h"
#include "app/Desktop.h"
#include "app/RunLog.h"
#include "app/SettingsFile.h"
#include "state/PanelModel.h"
#include "state/rules/SettingsPanel.h"

#include <QUrl>

#include <initializer_list>

namespace kv {

QString linkAddress(const QString& value) {
    const QString trimmed = value.trimmed();
    const QUrl url(trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // The scheme is compared in lower case, so HTTPS passes. The trimmed text is returned as
    // stored, not QUrl's rewritten form.
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return {};
    return trimmed;
}

void installLinkButtons(AppContext& ctx) {
    const auto link = [&ctx](const LinkSetting& setting, std::initializer_list<Control*> buttons) {
        const QString key = QLatin1String(setting.key);
        const QString value =
            ctx.settings.read(settingsSection(), key, QLatin1String(setting.defaultAddress));
        const QString address = linkAddress(value);
        // A blank value hides the buttons without a log line; only a non-blank value that is
        // rejected gets logged.
        if (address.isEmpty() && !value.trimmed().isEmpty())
            ctx.log.add(QStringLiteral(" Link ") + key +
                        QStringLiteral(" is not a web address; its button is hidden: ") + value);
        for (Control* button : buttons) {
            button->setVisible(!address.isEmpty());
            // The handler holds ctx by reference, so the context must outlive the buttons. It
            // checks again for an address and a desktop.
            button->setHandler([&ctx, address] {
                if (!address.isEmpty() && ctx.desktop)
                    ctx.desktop->openAddress(address);
            });
        }
    };
    PanelModel& p = ctx.panel;
    link(kHomePageSetting, {&p.HomeBtn, &p.HomeBtn2});
    link(kSocialPageSetting, {&p.FacebookBtn, &p.FacebookBtn2});
    link(kDonatePageSetting, {&p.DonateBtn});
}

} // namespace kv
