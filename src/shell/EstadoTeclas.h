#pragma once
// The status bar's key panels (MAYÚS, NÚM, INS, DESP): each panel is lit while its key is on.
// The toolkit does not report the Caps Lock and Num Lock state, so those two are read from
// what the keyboard sends: a typed letter shows whether capitals are locked, a key of the
// numeric pad whether it gives digits, and the lock keys toggle a state already known. Until
// then the panel stays unlit. INS and DESP are the program's own: their keys toggle them.
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <optional>

class QLabel;
class QKeyEvent;

class EstadoTeclas : public QObject {
public:
    // Watches every key the program receives while it lives.
    EstadoTeclas(QLabel* mayus, QLabel* num, QLabel* ins, QLabel* desp, QObject* padre);
    ~EstadoTeclas() override;

    std::optional<bool> mayusculas() const { return mayus_; }
    std::optional<bool> numerico() const { return num_; }
    bool insercion() const { return ins_; }
    bool desplazamiento() const { return desp_; }

    // What one pressed key tells.
    void tecla(const QKeyEvent& e);

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void mostrar();
    QLabel *lMayus_, *lNum_, *lIns_, *lDesp_;
    std::optional<bool> mayus_, num_;
    bool ins_ = false, desp_ = false;
    const QEvent* visto_ = nullptr;   // the press last read, and its first receiver
    QPointer<QWidget> receptor_;
};
