/*
 * Builds the constant list of preset tags, each with isPreset set to true, which TagStore places
 * ahead of the custom tags.
 */
#include "PresetTags.h"

namespace {

Tag preset(const char16_t *id, const char16_t *name, const char16_t *category)
{
    return Tag{QString::fromUtf16(id), QString::fromUtf16(name), QString::fromUtf16(category),
               true};
}

} // namespace

// TagStore::byId finds a tag by its id, so an id that changes here no longer resolves where the
// old one was kept.
const QList<Tag> PRESET_TAGS = {
    preset(u"p_work", u"工作", u"工作学习"),     preset(u"p_study", u"学习", u"工作学习"),
    preset(u"p_overtime", u"加班", u"工作学习"), preset(u"p_family", u"家人", u"人际"),
    preset(u"p_friend", u"朋友", u"人际"),       preset(u"p_social", u"社交", u"人际"),
    preset(u"p_alone", u"独处", u"人际"),        preset(u"p_sleep", u"睡眠", u"身心"),
    preset(u"p_sport", u"运动", u"身心"),        preset(u"p_food", u"饮食", u"身心"),
    preset(u"p_rest", u"休息", u"身心"),         preset(u"p_fun", u"娱乐", u"生活"),
    preset(u"p_weather", u"天气", u"生活"),      preset(u"p_stress", u"压力", u"触发"),
    preset(u"p_achieve", u"成就", u"触发"),      preset(u"p_lonely", u"孤独", u"触发"),
};
