// The probe's scene (tests/e2e/probe/probe_scene.cpp) drawn with the canvas
// API directly, inside the page. Returns the PNG data URL.
export function referenceScene() {
  const image = (w, h) => {
    const canvas = document.createElement('canvas');
    canvas.width = w;
    canvas.height = h;
    return [canvas, canvas.getContext('2d')];
  };
  const [tile, t] = image(16, 16);
  t.fillStyle = '#ffcc00';
  t.fillRect(0, 0, 8, 8);
  t.fillStyle = 'rgba(0, 80, 200, 0.8)';
  t.fillRect(8, 8, 8, 8);

  const [scene, c] = image(160, 120);
  c.fillStyle = c.createPattern(tile, 'repeat');
  c.fillRect(0, 0, 160, 120);

  const linear = c.createLinearGradient(0, 0, 160, 0);
  linear.addColorStop(0, '#ff0000');
  linear.addColorStop(1, '#0000ff');
  c.fillStyle = linear;
  c.fillRect(0, 100, 160, 20);

  const radial = c.createRadialGradient(120, 30, 2, 120, 30, 28);
  radial.addColorStop(0, '#ffffff');
  radial.addColorStop(1, 'rgba(0, 0, 0, 0)');
  c.strokeStyle = radial;
  c.lineWidth = 6;
  c.beginPath();
  c.arc(120, 30, 20, 0.25, 5.5, true);
  c.stroke();

  c.save();
  c.translate(40, 40);
  c.rotate(0.5);
  c.scale(1.5, 0.75);
  c.fillStyle = '#22aa55';
  c.beginPath();
  c.moveTo(-10, -10);
  c.lineTo(10, -10);
  c.quadraticCurveTo(20, 0, 10, 10);
  c.bezierCurveTo(0, 20, -5, 15, -10, 10);
  c.closePath();
  c.fill();
  c.restore();

  c.globalAlpha = 0.6;
  c.fillStyle = '#8844ff';
  c.beginPath();
  c.ellipse(80, 60, 30, 12, 0.3, 0, 5, true);
  c.fill();
  c.globalAlpha = 1;

  c.lineJoin = 'round';
  c.lineCap = 'round';
  c.lineWidth = 5;
  c.strokeStyle = '#141a2b';
  c.beginPath();
  c.moveTo(10, 80);
  c.lineTo(40, 60);
  c.lineTo(60, 90);
  c.stroke();

  c.beginPath();
  c.rect(100, 70, 20, 15);
  c.roundRect(125, 70, 25, 18, 6);
  c.fillStyle = '#e04040';
  c.fill();

  c.globalCompositeOperation = 'source-atop';
  c.fillStyle = '#00ffff';
  c.fillRect(110, 75, 30, 10);
  c.globalCompositeOperation = 'source-over';

  c.drawImage(tile, 60, 5, 32, 24);

  c.font = 'bold 14px sans-serif';
  c.textAlign = 'center';
  c.fillStyle = '#ffffff';
  c.fillText('Orv 42', 80, 50);
  c.lineWidth = 1;
  c.strokeStyle = '#000000';
  c.strokeText('Orv 42', 80, 50);

  c.setTransform(1, 0, 0, 1, 0, 0);
  c.textAlign = 'start';
  c.fillText('é✓', 4, 114);
  return scene.toDataURL('image/png');
}
