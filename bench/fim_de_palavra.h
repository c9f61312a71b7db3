#pragma once

class Bancada;

// The word end and the start as the user meets them at the large sizes: a click on the space bar
// until the space goes out, and the window's start until it shows and until its bars are filled.
void registrar_fim_de_palavra(Bancada &bancada);
