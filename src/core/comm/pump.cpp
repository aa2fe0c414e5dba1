// Links, receive buffer and the 350 ms request pump.
#include "model/main.h"

namespace qv {

void Main::TCPSocket1_DataAvailable() {}
void Main::Serial1_DataAvailable() {}
void Main::Serial2_DataAvailable() {}
void Main::TCPSocket2_SendComplete(bool) {}
void Main::Timer1_Action() {}
void Main::sendstring(const QByteArray&) {}

}  // namespace qv
