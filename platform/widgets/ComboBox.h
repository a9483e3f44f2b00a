#pragma once

#include <QComboBox>

namespace platform
{

// A combo box whose list window is made when it is first needed (the list opened, its view asked for), not
// when the box is made editable or given a size policy, as a plain QComboBox does: a window of many combo
// boxes built every list window while it was made. Through this type, the setters below leave the list
// window unmade, and the box answers the size hints of the minimum-contents-length-with-icon policy itself.
// No Q_OBJECT on purpose: to the meta-object system, and to anything that names classes, it is a QComboBox.
class TComboBox : public QComboBox
{
public:
    using QComboBox::QComboBox;

    // These hide QComboBox's own setters, which make the list window at once.
    void setEditable(bool editable);
    void setSizeAdjustPolicy(SizeAdjustPolicy policy);
    SizeAdjustPolicy sizeAdjustPolicy() const;
    void setMinimumContentsLength(int characters);
    void setPlaceholderText(const QString &text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    bool listWindowMade() const;

private:
    QSize minimumContentsHint() const;

    bool minimumContentsPolicy_ = false; // the box keeps AdjustToMinimumContentsLengthWithIcon itself
};

} // namespace platform
