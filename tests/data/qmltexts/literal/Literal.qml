import QtQuick

Item {
    objectName: "literal" // "取消" in a comment is fine
    Accessible.name: "关闭"
    property string hint: model.ready ? 'Aurelo已锁定' : "ok"
}
