#pragma once

#include <QObject>

// What the workspace tells the views that show it. A QObject of QtCore
// only: the editing layer stays free of widgets, and any number of views
// listen and are disconnected when they go.
class WorkspaceNotifier : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    // After every chart rebuild: the point lists are new.
    void chartChanged();
    // After every change of the status bar's path.
    void statusBarChanged();
};
