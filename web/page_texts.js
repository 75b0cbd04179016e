// The texts only the page has: its bar above the designed window, the boxes' buttons, the
// browser storage and the shared links. Everything the window shows comes from the core.
export const pageTexts = {
  openFile: 'Abrir archivo…',
  saveCopy: 'Guardar copia…',
  shareLink: 'Compartir enlace',
  help: 'Ayuda',
  diagram: 'Diagrama',
  ok: 'Aceptar',
  no: 'No',
  warningTitle: 'Advertencia',
  errorTitle: 'Error',
  storageRefused:
    'CUIDADO: El navegador no permite guardar en su almacenamiento. La sesión sigue; ' +
    'use "Guardar copia…" para conservar sus máquinas.',
  storageFull:
    'CUIDADO: El almacenamiento del navegador está lleno: el último cambio no quedó guardado en él. ' +
    'La sesión sigue; use "Guardar copia…" para conservar sus máquinas.',
  fileNotOpened: (name, reason) => `El archivo "${name}" no pudo abrirse: ${reason}`,
  notMachineFile: 'no es un archivo de máquina (.trn, .txt o .jff)',
  // rule: the core's rule for a machine's name.
  fileBadName: (rule) => `su nombre no sirve como nombre de una máquina (${rule}): cámbielo y ábralo de nuevo`,
  fileTooLarge: 'es demasiado grande para un archivo de máquina',
  fileOpened: (name) => `Archivo "${name}" copiado a la carpeta de trabajo. Use "Lee Máquina" para cargarlo.`,
  replaceQuestion: (name) => `Ya existe "${name}" en la carpeta de trabajo. ¿Reemplazarlo?`,
  noMachineToShare: 'No hay máquina cargada para compartir.',
  linkWithInput: 'con la entrada',
  // What the mapping changed (the core's notes), one a line, each a sentence.
  jflapOpened: (name, stored, notes) => [
    `La máquina de JFLAP "${name}" quedó en la carpeta de trabajo como "${stored}". Así pasó al simulador:`,
    ...notes.map((note) => `• ${note.charAt(0).toUpperCase()}${note.slice(1)}.`),
  ].join('\n'),
  linkCopied: 'Enlace copiado. También puede copiarlo desde aquí:',
  linkRefused: (reason) => `El enlace no pudo abrirse: ${reason}`,
  linkDamaged: 'el enlace está dañado (no es un texto base64url válido)',
  linkTooLong: 'el enlace es demasiado largo',
  linkNotMachine: 'el enlace no contiene una máquina válida',
  linkBadName: 'el nombre de la máquina del enlace no es válido',
  linkVersion: 'el enlace es de una versión desconocida',
  linkLoaded: (name) => `Máquina "${name}" del enlace guardada en la carpeta de trabajo. Use "Lee Máquina" para cargarla.`,
  nothingToSave: 'No hay máquina cargada para guardar.',
  exportSvg: 'Exportar SVG',
  exportPng: 'Exportar PNG',
  keysTitle: 'Teclas',
  keys: [
    ['F1', 'Muestra ayuda / Cierra ayuda'],
    ['F2', 'Lee Máquina'],
    ['F3', 'Nueva Máquina'],
    ['F4', 'Define entrada'],
    ['F5', 'Inicia proceso (el navegador recarga con Ctrl+R, no con F5 aquí)'],
    ['F6', 'Próximo paso'],
    ['F7', 'Automático / Manual'],
    ['F8', 'Aborta proceso'],
    ['F9', 'Complejidad'],
    ['F11 o Alt+P', 'Parámetros (F11 lo toma el navegador para pantalla completa en algunos sistemas)'],
    ['Ctrl+Q o Alt+Q', 'Cierra simulador (Ctrl+Q lo toma el navegador en algunos sistemas)'],
    ['Mayús+F6', 'Paso atrás'],
    ['Mayús+F7', 'Hasta el final'],
    ['Ctrl+B', 'Punto de parada en la celda con el foco'],
    ['Ctrl+D o Alt+D', 'Diagrama de estados'],
    ['Enter / Esc', 'En cada panel: su botón principal / su "Ignora" o "Cierra"'],
  ],
  closed: 'El simulador se cerró. Recargue la página para volver a empezar.',
};
