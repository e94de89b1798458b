// Reading the chosen file in the page: its bytes (never a path) go to the host as base64, with the
// reading's progress reported for large files.

/** The file's bytes as base64; `onProgress` hears the share read so far (0 to 1). */
export function readAsBase64(file: File, onProgress: (share: number) => void): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onprogress = (event) => {
      if (event.lengthComputable && event.total > 0) onProgress(event.loaded / event.total);
    };
    reader.onerror = () => reject(reader.error?.message ?? 'the file could not be read');
    reader.onload = () => resolve(base64Of(new Uint8Array(reader.result as ArrayBuffer)));
    reader.readAsArrayBuffer(file);
  });
}

function base64Of(bytes: Uint8Array): string {
  const chunk = 0x8000;
  let binary = '';
  for (let i = 0; i < bytes.length; i += chunk) binary += String.fromCharCode(...bytes.subarray(i, i + chunk));
  return btoa(binary);
}

export function readAsText(file: File): Promise<string> {
  return file.text();
}
