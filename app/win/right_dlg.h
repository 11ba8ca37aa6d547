// The button pane in the column right of the result view.
#pragma once

#include <QWidget>

class QKeyEvent;
class QPushButton;

class CRightDlg : public QWidget {
    Q_OBJECT
public:
    explicit CRightDlg(QWidget* parent = nullptr);

    QPushButton* decodeButton() const { return decode_; }
    QPushButton* optionsButton() const { return options_; }
    QPushButton* aboutButton() const { return about_; }

signals:
    void decodeImage();
    void options();
    void about();

protected:
    // The pane never closes itself: Enter and Escape that reach it do nothing.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPushButton* decode_;
    QPushButton* options_;
    QPushButton* about_;
};
