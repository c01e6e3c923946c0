#pragma once

#include <QString>

namespace kv {

struct AppContext;

// The settings that hold the addresses of the link buttons, and the
// addresses used while a key is absent.
struct LinkSetting {
    const char* key;
    const char* defaultAddress;
};
inline constexpr LinkSetting kHomePageSetting{"HomePage", "https://korvalin.org/"};
inline constexpr LinkSetting kSocialPageSetting{"SocialPage", "https://korvalin.org/community/"};
inline constexpr LinkSetting kDonatePageSetting{"DonatePage", "https://korvalin.org/donate/"};

// The address a link setting's stored value stands for: the value itself
// when it is an http or https address, else empty (the button is hidden:
// the settings file must not make the button open a local file or another
// program's scheme).
QString linkAddress(const QString& value);

// HomeBtnClick, FacebookBtnClick, DonateBtnClick: each pair of buttons opens
// its address through the desktop; a button whose address is empty is
// hidden. Reads the addresses from kv.ini once, at start; writes nothing.
void installLinkButtons(AppContext& ctx);

} // namespace kv
