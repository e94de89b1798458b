// The Data section's danger zone: deleting all manual accounts and clearing the device's data.
export default function DataDangerZone() {
  return null;
}
