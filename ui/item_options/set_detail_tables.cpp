// The override dialog's tables, as the package formats name their values.
#include "ui/item_options/set_detail_tables.h"

#include <iterator>

namespace velmora::ui {
namespace {

// Every list built here except PriceKindItems starts with this entry, and PlaceItems compares
// against it to tell the source choice apart from a region name.
const QString kSource = QStringLiteral("源数据");

// One region: the name the combo shows and all its places kept as one joined text, which is split
// only when PlaceItems asks for that region.
struct Region {
  const char16_t* name;
  const char16_t* places;  // joined by "、"
};

// RegionItems lists these in this order after the source entry. PlaceItems stops at the first name
// that matches, so if a name appeared twice, the places of the later entry could never be reached.
const Region kRegions[] = {
    {u"北京", u"北京"},
    {u"上海", u"上海、崇明、朱家角"},
    {u"天津", u"天津"},
    {u"重庆", u"重庆"},
    {u"浙江", u"杭州、安吉、慈溪、定海、奉化、海盐、黄岩、湖州、嘉兴、金华、临安、临海、丽水、宁波、瓯海、平湖、千岛湖、衢州、江山、瑞安、绍兴、嵊州、台州、温岭、温州、舟山"},
    {u"安徽", u"合肥、安庆、蚌埠、亳州、巢湖、滁州、阜阳、贵池、淮北、淮化、淮南、黄山、九华山、六安、马鞍山、宿州、铜陵、屯溪、芜湖、宣城"},
    {u"福建", u"福州、福安、龙岩、南平、宁德、莆田、泉州、三明、邵武、石狮、永安、武夷山、厦门、漳州"},
    {u"甘肃", u"兰州、白银、定西、敦煌、甘南、金昌、酒泉、临夏、嘉峪关、平凉、天水、武都、武威、西峰、张掖"},
    {u"广东", u"广州、潮阳、潮州、澄海、东莞、佛山、河源、惠州、江门、揭阳、开平、茂名、梅州、清远、汕头、汕尾、韶关、深圳、顺德、阳江、英德、云浮、增城、湛江、肇庆、中山、珠海"},
    {u"广西", u"南宁、百色、北海、桂林、防城港、河池、贺州、柳州、钦州、梧州、玉林"},
    {u"贵州", u"贵阳、安顺、毕节、都匀、凯里、六盘水、铜仁、兴义、玉屏、遵义"},
    {u"海南", u"海口、儋县、陵水、琼海、三亚、五指山、万宁"},
    {u"河北", u"石家庄、保定、北戴河、沧州、承德、丰润、邯郸、衡水、廊坊、南戴河、秦皇岛、唐山、新城、邢台、张家口"},
    {u"黑龙江", u"哈尔滨、北安、大庆、大兴安岭、鹤岗、黑河、佳木斯、鸡西、牡丹江、齐齐哈尔、七台河、双鸭山、绥化、伊春"},
    {u"河南", u"郑州、安阳、鹤壁、潢川、焦作、济源、开封、漯河、洛阳、南阳、平顶山、濮阳、三门峡、商丘、新乡、信阳、许昌、周口、驻马店"},
    {u"香港", u"香港、九龙、新界"},
    {u"湖北", u"武汉、恩施、鄂州、黄冈、黄石、荆门、荆州、潜江、十堰、随州、武穴、仙桃、咸宁、襄阳、襄樊、孝感、宜昌"},
    {u"湖南", u"长沙、常德、郴州、衡阳、怀化、吉首、娄底、邵阳、湘潭、益阳、岳阳、永州、张家界、株洲"},
    {u"江苏", u"南京、常熟、常州、海门、淮安、江都、江阴、昆山、连云港、南通、启东、沭阳、宿迁、苏州、太仓、泰州、同里、无锡、徐州、盐城、扬州、宜兴、仪征、张家港、镇江、周庄"},
    {u"江西", u"南昌、抚州、赣州、吉安、景德镇、井冈山、九江、庐山、萍乡、上饶、新余、宜春、鹰潭"},
    {u"吉林", u"长春、白城、白山、珲春、辽源、梅河、吉林、四平、松原、通化、延吉"},
    {u"辽宁", u"沈阳、鞍山、本溪、朝阳、大连、丹东、抚顺、阜新、葫芦岛、锦州、辽阳、盘锦、铁岭、营口"},
    {u"澳门", u"澳门"},
    {u"内蒙古", u"呼和浩特、阿拉善盟、包头、赤峰、东胜、海拉尔、集宁、临河、通辽、乌海、乌兰浩特、锡林浩特"},
    {u"宁夏", u"银川、固原、石嘴山、吴忠"},
    {u"青海", u"西宁、德令哈、格尔木、共和、海东、海晏、玛沁、同仁、玉树"},
    {u"山东", u"济南、滨州、兖州、德州、东营、菏泽、济宁、莱芜、聊城、临沂、蓬莱、青岛、曲阜、日照、泰安、潍坊、威海、烟台、枣庄、淄博"},
    {u"山西", u"太原、长治、大同、候马、晋城、离石、临汾、宁武、朔州、忻州、阳泉、榆次、运城"},
    {u"陕西", u"西安、安康、宝鸡、汉中、渭南、商州、绥德、铜川、咸阳、延安、榆林"},
    {u"四川", u"成都、巴中、达州、德阳、都江堰、峨眉山、广安、广元、九寨沟、康定、乐山、泸州、马尔康、绵阳、眉山、南充、内江、攀枝花、遂宁、汶川、西昌、雅安、宜宾、自贡、资阳"},
    {u"台湾", u"台北、基隆、台南、台中、新竹、嘉义、高雄、金门县、南投县、台北县、宜兰县、新竹县、桃园县、苗栗县、台中县、彰化县、嘉义县、云林县、台南县、高雄县、屏东县、台东县、花莲县、澎湖县、其它"},
    {u"新疆", u"乌鲁木齐、阿克苏、阿勒泰、阿图什、博乐、昌吉、东山、哈密、和田、喀什、克拉玛依、库车、库尔勒、奎屯、石河子、塔城、吐鲁番、伊宁"},
    {u"西藏", u"拉萨、阿里、昌都、林芝、那曲、日喀则、山南"},
    {u"云南", u"昆明、大理、保山、楚雄、东川、个旧、景洪、开远、临沧、丽江、六库、潞西、曲靖、思茅、文山、西双版纳、玉溪、中甸、昭通"},
    {u"海外", u"美国、英国、法国、瑞士、澳洲、新西兰、加拿大、奥地利、韩国、日本、德国、意大利、西班牙、俄罗斯、泰国、印度、荷兰、新加坡、其它国家"},
};

// Site codes 0 to 4 in order, joined by "|" (a kind's own text may hold "、").
const char16_t* const kPriceKinds[] = {
    u"一口价|促销价(包含限时折扣、卖家促销和Vip价)|限时折扣价|卖家促销价|淘宝Vip价|店铺Vip价|宝贝卖点价格|无",
    u"售价|市场价|促销价(包含以下几种促销形式的价格)|限时折扣价|卖家促销价|彩钻VIP(1-2级)|彩钻VIP(3-4级)|"
    u"彩钻VIP(5级)及以上|VIP会员|黄金VIP会员|白金VIP会员|钻石VIP会员|无",
    u"建议零售价|批发价格|无",
    u"京东价|手机专享价|无",
    u"价格|特价|无",
};

// Splits on one separator and keeps empty parts, so a doubled or trailing separator in a table
// text would add an empty item to the combo.
QStringList Split(const char16_t* joined, char16_t separator) { return QString::fromUtf16(joined).split(QChar(separator)); }

}  // namespace

// Builds a new list on each call: the source entry first, then every region name in table order.
QStringList RegionItems() {
  QStringList items{kSource};
  for (const Region& r : kRegions) items << QString::fromUtf16(r.name);
  return items;
}

// An empty text and the source entry both give a one-item list, so the place combo still offers
// the source choice. For example, "上海" gives three places, "北京" gives one, and a text that is no
// region gives an empty list.
QStringList PlaceItems(const QString& region) {
  if (region.isEmpty() || region == kSource) return {kSource};
  for (const Region& r : kRegions)
    if (region == QString::fromUtf16(r.name)) return Split(r.places, u'、');
  return {};
}

// A code below 0, or 5 and above, gives an empty list instead of reading past the table. For
// example, code 2 splits into "建议零售价", "批发价格" and "无".
QStringList PriceKindItems(int siteCode) {
  if (siteCode < 0 || siteCode >= int(std::size(kPriceKinds))) return {};
  return Split(kPriceKinds[siteCode], u'|');
}

// Only package kind 3 gets the six-item list. Every other kind, including negative or unknown
// values, gets the source entry plus 7 and 14 days.
QStringList ValidityItems(int packageKind) {
  if (packageKind == 3)
    return {kSource, QStringLiteral("10天"), QStringLiteral("20天"), QStringLiteral("30天(1个月)"),
            QStringLiteral("90天(3个月)"), QStringLiteral("180天(9个月)")};
  return {kSource, QStringLiteral("7天"), QStringLiteral("14天")};
}

}  // namespace velmora::ui
