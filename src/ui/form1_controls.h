// Every designed control of the window, in the order of the design table (design/form_design.h),
// with the Qt type it is built as and, in the comment, what it shows. The window builds each
// control as this type, and its parts find them by name (built_controls.h), checked against
// this list when they compile: a misspelt name, or a control taken as another type, does not
// compile. The grid cells, the grid headers and the tape cells follow from their rasters.
#pragma once

// clang-format off
#define MTSIM_FORM1_CONTROLS(X)                                                    \
  X(QLabel, Label20)          /* "Uso docente libre" */                          \
  X(QLabel, Label77)          /* "Versión 1.a" */                                \
  X(QGroupBox, GroupBox1)     /* " Descripción Instantánea " */                  \
  X(QLabel, Label1)           /* "Estado actual: " */                            \
  X(QLabel, Label3)           /* value: current state */                         \
  X(QLabel, Label47)          /* "Estado anterior: " */                          \
  X(QLabel, Label9)           /* value: previous state */                        \
  X(QLabel, Label2)           /* "Posición del cabezal:" */                      \
  X(QLabel, Label11)          /* value: head position */                         \
  X(QLabel, Label48)          /* "Intervalos de tiempo:" */                      \
  X(QLabel, Label4)           /* value: steps */                                 \
  X(QLabel, Label8)           /* "Ultimo mov. cabezal:" */                       \
  X(QLabel, Label10)          /* value: last head move */                        \
  X(QLabel, Label49)          /* "Condición : " */                               \
  X(QLabel, Label50)          /* value: condition */                             \
  X(QGroupBox, GroupBox2)     /* " Comandos " */                                 \
  X(QPushButton, Button5)     /* "Lee Máquina" */                                \
  X(QPushButton, Button20)    /* "Nueva Máquina" */                              \
  X(QPushButton, Button21)    /* "Define entrada" */                             \
  X(QPushButton, Button27)    /* "Complejidad" */                                \
  X(QPushButton, Button4)     /* "Inicia proceso" */                             \
  X(QPushButton, Button1)     /* "Próximo paso" */                               \
  X(QPushButton, Button2)     /* "Automático" */                                 \
  X(QPushButton, Button3)     /* "Aborta proceso" */                             \
  X(QPushButton, Button8)     /* "Parámetros" */                                 \
  X(QPushButton, Button12)    /* "Muestra ayuda" */                              \
  X(QPushButton, Button7)     /* "Cierra simulador" */                           \
  X(QFrame, Panel1)           /* covers the four run commands */                 \
  X(QLabel, Image3)           /* the cover picture */                            \
  X(QGroupBox, GroupBox4)     /* " Arbol de Descripciones Inst. " */             \
  X(QListView, ListBox1)      /* instantaneous descriptions, or the help text */ \
  X(QGroupBox, GroupBox5)     /* "  Máquina de Turing  : Función de Trans…" */   \
  X(QPushButton, Button30)    /* "Cierra" */                                     \
  X(QPushButton, Button32)    /* "Edita" */                                      \
  X(QPushButton, Button29)    /* "Confirma" */                                   \
  X(QLabel, Label74)          /* "Descripción:" */                               \
  X(QLabel, Label75)          /* the machine's objective */                      \
  X(QGroupBox, GroupBox10)    /* " Cadena de Entrada " */                        \
  X(QLabel, Label71)          /* "(Máximo 25 caracteres, incluye  extremos)" */  \
  X(QLineEdit, Edit29)        /* the input string */                             \
  X(QPushButton, Button22)    /* "Ignora y cierra" */                            \
  X(QPushButton, Button23)    /* "Carga entrada" */                              \
  X(QGroupBox, GroupBox3)     /* " Selección de Máquinas " */                    \
  X(QListWidget, ListBox2)    /* the machine files */                            \
  X(QLabel, Label72)          /* "Seleccione con el click del" */                \
  X(QLabel, Label73)          /* "mouse sobre la máquina" */                     \
  X(QPushButton, Button31)    /* "Ignora" */                                     \
  X(QGroupBox, GroupBox7)     /* " Simulación terminada " */                     \
  X(QLabel, Label13)          /* "Estado final . . . . . . . . . .   " */        \
  X(QLabel, Label37)          /* value: final state verdict */                   \
  X(QLabel, Label14)          /* "Posición de cabezal . . .  " */                \
  X(QLabel, Label38)          /* value: head position verdict */                 \
  X(QLabel, Label33)          /* "Cadena de entrada . . . .  " */                \
  X(QLabel, Label39)          /* value: input verdict */                         \
  X(QLabel, Label36)          /* "Complejidad Estructural " */                   \
  X(QLabel, Label42)          /* value: structural complexity */                 \
  X(QLabel, Label35)          /* "Complejidad Espacial . .  " */                 \
  X(QLabel, Label41)          /* value: spatial complexity */                    \
  X(QLabel, Label34)          /* "Complejidad Temporal .  " */                   \
  X(QLabel, Label40)          /* value: temporal complexity */                   \
  X(QLabel, Label22)          /* "Cantidad de casos . . . . " */                 \
  X(QLabel, Label46)          /* value: number of cases */                       \
  X(QPushButton, Button16)    /* "Guarda entrada" */                             \
  X(QPushButton, Button13)    /* "Cierra" */                                     \
  X(QGroupBox, GroupBox8)     /* " Expresión de la Complejidad Temporal " */     \
  X(QLabel, Label67)          /* "T(n) =" */                                     \
  X(QLabel, Label56)          /* the powers of n */                              \
  X(QLabel, Label63)          /* coefficient a */                                \
  X(QLabel, Label58)          /* exponent 3 */                                   \
  X(QLabel, Label64)          /* coefficient b */                                \
  X(QLabel, Label59)          /* exponent 2 */                                   \
  X(QLabel, Label65)          /* coefficient c */                                \
  X(QLabel, Label66)          /* coefficient d */                                \
  X(QLabel, Label68)          /* "n =" */                                        \
  X(QLineEdit, Edit36)        /* n */                                            \
  X(QLabel, Label69)          /* "T(n) =" */                                     \
  X(QLabel, Label70)          /* value: T(n) */                                  \
  X(QPushButton, Button15)    /* "Calcula" */                                    \
  X(QPushButton, Button6)     /* "Cierra" */                                     \
  X(QGroupBox, GroupBox9)     /* " A los usuarios: " */                          \
  X(QLabel, Label57)          /* "Este simulador está destinado a los lec…" */   \
  X(QLabel, Label78)          /* "resolver sus ejercicios sobre autómatas…" */   \
  X(QLabel, Label79)          /* "Fue desarrollado íntegramente en el ámb…" */   \
  X(QLabel, Label80)          /* "y sin fines de lucro. No contiene bibli…" */   \
  X(QLabel, Label81)          /* "los recursos y las bibliotecas que ofre…" */   \
  X(QLabel, Label82)          /* "Es el primero de una serie de simulador…" */   \
  X(QLabel, Label83)          /* "estudiadas en el libro." */                    \
  X(QLabel, Label84)          /* "Los informes de defectos y las sugerenc…" */   \
  X(QLabel, Label85)          /* "y agradecidos por los autores." */             \
  X(QLabel, Label86)          /* "Para comenzar se debe cerrar esta venta…" */   \
  X(QPushButton, Button14)    /* "Cierra" */                                     \
  X(QGroupBox, GroupBox11)    /* " Definicion de la Máquina " */                 \
  X(QLabel, Label60)          /* "Alfabeto Estados:…" */                         \
  X(QLabel, Label61)          /* "Alfabeto de Cinta:…" */                        \
  X(QLabel, Label62)          /* "Estado inicial ......:" */                     \
  X(QLabel, Label76)          /* "Estado final .........:" */                    \
  X(QLabel, Label43)          /* "Nombre . . . . . . . . ." */                   \
  X(QLabel, Label44)          /* "Objetivo . . . . . . . . ." */                 \
  X(QLineEdit, Edit30)        /* state alphabet */                               \
  X(QLineEdit, Edit31)        /* tape alphabet */                                \
  X(QLineEdit, Edit33)        /* initial state */                                \
  X(QLineEdit, Edit34)        /* final state */                                  \
  X(QLineEdit, Edit32)        /* name */                                         \
  X(QLineEdit, Edit38)        /* objective */                                    \
  X(QPushButton, Button24)    /* "Ignora y cierra" */                            \
  X(QPushButton, Button18)    /* "Completa de ejemplo" */                        \
  X(QPushButton, Button25)    /* "Define transiciones" */                        \
  X(QGroupBox, GroupBox6)     /* " Parámetros de operación " */                  \
  X(QLabel, Label23)          /* "Intervalo tiempo modo \"auto\" :…" */          \
  X(QLabel, Label24)          /* "Cantidad máxima intervalos . . : " */          \
  X(QLabel, Label45)          /* "Configura símbolo punto dec. :…" */            \
  X(QLabel, Label25)          /* "Archivo datos entrada (Bin/Txt)…" */           \
  X(QLabel, Label87)          /* "Archivo datos Salida (Bin/Txt) :…" */          \
  X(QLineEdit, Edit22)        /* automatic interval */                           \
  X(QLineEdit, Edit23)        /* maximum intervals */                            \
  X(QPushButton, Button26)    /* decimal symbol */                               \
  X(QPushButton, Button9)     /* input file kind */                              \
  X(QPushButton, Button17)    /* output file kind */                             \
  X(QPushButton, Button11)    /* "Ignora y cierra" */                            \
  X(QPushButton, Button10)    /* "Guarda config" */
// clang-format on
