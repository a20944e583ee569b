// The edition fixed at build time and the marketplace it serves: every per-site switch asks
// SiteCode() and takes its member.
#pragma once

#include <QString>

// Site codes: 0 Taobao/Tmall, 1 Paipai, 2 1688, 3 JD, 4 Amazon.
enum : int { SiteTaobao = 0, SitePaipai = 1, SiteAlibaba = 2, SiteJd = 3, SiteAmazon = 4 };

int EditionCode();
int SiteCode();
// Tests run one table over all five sites; the program never calls this.
void OverrideSiteCodeForTests(int siteCode);
void ClearSiteCodeOverride();

QString ProductTitle();
// The version text shown after the title in the main window caption.
QString VersionText();
