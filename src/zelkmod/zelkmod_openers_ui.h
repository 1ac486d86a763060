// The second viewer's windows by name, for its button bars, its host program and the main
// program's wiring.
#pragma once

namespace zelk {

class Openers;

// "valuesview", "values_report", "drawgraph", "zelk2_realtime" and "zelk2_main"; each takes the
// opening window as its one argument. The viewer's windows need its tables, which only the
// program Zelk2 opens (they share aliases with the main program's own): elsewhere they say so,
// and "zelk2_main" starts that program.
void register_zelkmod_openers(Openers& openers);

} // namespace zelk
