#include "SearchCommand.h"

void RunSearchCommand(FormAccess& /*form*/, CircuitState& /*state*/, MessageBox& /*box*/)
{
}
