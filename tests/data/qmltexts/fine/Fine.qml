import QtQuick

// A comment may quote the text it shows, "保存", and so may a trailing one.
Item {
    objectName: "fine" // "取消"
    property string link: "https://example.org/a'b" + '/c' // '删除'
    Accessible.name: model.saveLabel
}
