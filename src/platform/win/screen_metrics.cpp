/*
 * Reads the primary screen through Qt, keeping the struct's defaults when there is no GUI
 * application or no screen.
 */
#include "platform/win/screen_metrics.h"

#include <QGuiApplication>
#include <QScreen>

namespace win {

ScreenMetrics currentScreenMetrics() {
    ScreenMetrics metrics;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return metrics;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return metrics;
    const QRect whole = screen->geometry();
    const QRect work = screen->availableGeometry();
    metrics.screenWidth = whole.width();
    metrics.screenHeight = whole.height();
    metrics.fullScreenWidth = work.width();
    // For example, a work area 728 pixels high yields a full-screen client height of 705.
    metrics.fullScreenHeight = work.height() - kCaptionHeight;
    return metrics;
}

}  // namespace win
