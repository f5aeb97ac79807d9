#include "Tmainfrm.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Tmainfrm mainfrm;
    mainfrm.show();
    return app.exec();
}
