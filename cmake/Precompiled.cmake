# Precompiled headers: the Qt and standard headers most files include. One target of each kind builds them
# (target_precompile_headers PRIVATE) and the targets compiled with the same flags reuse its file (REUSE_FROM).
set(BROSK_PCH_CORE <QString> <QStringList> <QByteArray> <QChar> <QFile> <QFileInfo> <QDir> <QDate> <QDateTime>
    <QHash> <QVector> <algorithm> <array> <functional> <memory> <vector>)
set(BROSK_PCH_WIDGETS ${BROSK_PCH_CORE} <QApplication> <QWidget> <QDialog> <QLabel> <QLineEdit> <QPushButton>
    <QComboBox>)
set(BROSK_PCH_TESTS ${BROSK_PCH_CORE} <QTemporaryDir> <gtest/gtest.h>)

